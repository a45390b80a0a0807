/*
 * Locates a parameter's edit box within its caption and changes the box's look or width, through
 * functions installed as hooks of the in-place edit. Locating, pressing and widening all start
 * from parameterValueBox; for an object without a box they report false or do nothing. A change to
 * the box keeps one order: invalidate, alter the node, mark the value group, lay out, invalidate
 * again.
 */
#include "compute/parameters/value_box_hooks.h"

#include "compute/measurements/measure_caption.h"
#include "compute/measurements/measurement.h"
#include "compute/measurements/value_text_slots.h"
#include "compute/parameters/parameters.h"
#include "core/memory/list_arena.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_node.h"
#include "mathtext/tree/value_box_node.h"
#include "model/objects/gobj.h"
#include "model/update/invalidate.h"

namespace trellion {

MfsNode* parameterValueBox(const GObj* obj) {
    if (!hasValueEditBox(obj)) {
        return nullptr;
    }
    // The node's kind is checked here, so callers can treat any non-null result as a value box.
    MfsNode* node = listPointer<MfsNode>(measureData(obj).displaySlots, kCaptionValueBoxSlot);
    return isValueBoxNode(node) ? node : nullptr;
}

namespace {

// Where `target` sits under `at`, whose origin is (x, y): every node sits at
// its parent's origin plus its offset. A choice node shows its current
// alternative at its own origin; that alternative's root has no parent link,
// so the search runs down from the caption rather than up from the box.
bool nodeOrigin(const MfsNode* at, const MfsNode* target, int x, int y, int* outX, int* outY) {
    if (at == target) {
        *outX = x;
        *outY = y;
        return true;
    }
    if (at->kind == kMfsChoice) {
        const MfsNode* shown = getMfsChoice(at, nullptr);
        if (shown != nullptr &&
            nodeOrigin(shown, target, x + shown->offsetX, y + shown->offsetY, outX, outY)) {
            return true;
        }
    }
    for (const MfsNode* child = at->firstChild; child != nullptr; child = child->nextSibling) {
        if (nodeOrigin(child, target, x + child->offsetX, y + child->offsetY, outX, outY)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool parameterValueBoxRect(GObj* obj, Rect16* box) {
    const MfsNode* node = parameterValueBox(obj);
    const MfsNode* caption = measureData(obj).caption;
    Rect16 local{};
    bool pressed = false;
    // Offsets and box size count only once the caption has been measured, so a caption still
    // waiting for layout gives no rectangle.
    if (node == nullptr || caption == nullptr || caption->dirty != kMfsMeasured ||
        !valueBoxRect(node, &local, &pressed)) {
        return false;
    }
    const Point16 origin = valueCaptionOrigin(obj);
    int x = 0;
    int y = 0;
    // The box rectangle is relative to its node. With the node's origin found at (120, 54), a
    // local box from (0, -10) to (30, 2) becomes (120, 44) to (150, 56).
    if (!nodeOrigin(caption, node, origin.x, origin.y, &x, &y)) {
        return false;
    }
    *box = Rect16{clampToInt16(x + local.left), clampToInt16(y + local.top),
                  clampToInt16(x + local.right), clampToInt16(y + local.bottom)};
    return true;
}

void markParameterValueEditing(GObj* obj, bool editing) {
    MfsNode* node = parameterValueBox(obj);
    if (node == nullptr) {
        return;
    }
    // Invalidated on both sides of the layout: the caption may take up a different area
    // afterwards, and both the old and the new one need redrawing.
    invalidateGObj(obj);
    if (editing) {
        setValueBoxPressed(node);
    } else {
        clearValueBoxPressed(node);
    }
    markValueGroupForLayout(obj);
    layoutValueObject(obj);
    invalidateGObj(obj);
}

void widenParameterValueEditing(GObj* obj, std::int32_t width) {
    MfsNode* node = parameterValueBox(obj);
    Rect16 box{};
    bool pressed = false;
    // Only a pressed box grows, and it never shrinks here: one 40 wide asked for 30 stays as it
    // is, while 60 moves its right edge and keeps the left.
    if (node == nullptr || !valueBoxRect(node, &box, &pressed) || !pressed ||
        width <= box.right - box.left) {
        return;
    }
    invalidateGObj(obj);
    box.right = clampToInt16(box.left + width);
    setValueBoxRect(node, box, nullptr);
    markValueGroupForLayout(obj);
    layoutValueObject(obj);
    invalidateGObj(obj);
}

void refreshParameterValueDisplay(GObj* obj) {
    if (!isValueObject(obj)) {
        return;
    }
    invalidateGObj(obj);
    refreshMeasureCaption(obj);
    invalidateGObj(obj);
}

void installValueBoxHooks() {
    TextReferenceHooks& hooks = textReferenceHooks();
    hooks.valueReferenceBox = parameterValueBoxRect;
    hooks.markValueEditing = markParameterValueEditing;
    hooks.widenValueEditing = widenParameterValueEditing;
    hooks.refreshValueDisplay = refreshParameterValueDisplay;
}

}  // namespace trellion
