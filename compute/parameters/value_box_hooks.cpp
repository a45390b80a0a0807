#include "compute/parameters/value_box_hooks.h"

#include "compute/measurements/measure_caption.h"
#include "compute/measurements/measurement.h"
#include "compute/measurements/value_text_slots.h"
#include "compute/parameters/parameters.h"
#include "core/list_arena.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/tree/mfs_node.h"
#include "mathtext/tree/value_box_node.h"
#include "model/objects/gobj.h"
#include "model/update/invalidate.h"

namespace trellion {

MfsNode* parameterValueBox(const GObj* obj) {
    if (!hasValueEditBox(obj)) {
        return nullptr;
    }
    MfsNode* node = listPointer<MfsNode>(measureData(obj).displaySlots, kCaptionValueBoxSlot);
    return isValueBoxNode(node) ? node : nullptr;
}

bool parameterValueBoxRect(GObj* obj, Rect16* box) {
    const MfsNode* node = parameterValueBox(obj);
    const MfsNode* caption = measureData(obj).caption;
    Rect16 local{};
    bool pressed = false;
    if (node == nullptr || caption == nullptr || caption->dirty != kMfsMeasured ||
        !valueBoxRect(node, &local, &pressed)) {
        return false;
    }
    // Every node sits at its parent's origin plus its offset.
    const Point16 origin = valueCaptionOrigin(obj);
    int x = origin.x;
    int y = origin.y;
    for (const MfsNode* at = node; at != caption && at != nullptr; at = at->parent) {
        x += at->offsetX;
        y += at->offsetY;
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
    hooks.refreshValueDisplay = refreshParameterValueDisplay;
}

}  // namespace trellion
