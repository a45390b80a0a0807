/*
 * Runs a marquee selection over a drag, with its state in the shared pointer state. startMarquee
 * keeps a list of the objects selected at the press and links an overlay that draws the rectangle;
 * trackMarquee then recomputes the rectangle on a move, invalidates the old and new areas and
 * rebuilds the selection from that list plus the objects caught. Because the rebuild starts from
 * the press-time list, objects drop out again when the rectangle shrinks. endMarquee must follow,
 * to free the list and unlink the overlay.
 */
#include "interact/pointer/marquee.h"

#include "draw/shapes/primitives/small_drawings.h"
#include "interact/interact_state.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_port_interface.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
OverlayListener* drawMarqueeOverlay(OverlayListener* listener, const Rect16& rect,
                                    DrawContext* context) {
    const Rect16& marquee = pointerState().marqueeRect;
    if (!rectIsEmpty(marquee) && rectsIntersect(marquee, rect) && context != nullptr &&
        context->port != nullptr) {
        drawSelectionRect(context->port, marquee);
    }
    return listener;
}

void invalidateMarquee(const Rect16& rect) {
    if (!rectIsEmpty(rect)) {
        sketchInvalidateRect(grownRect(rect, 1));
    }
}
}  // namespace

void startMarquee() {
    PointerTrackState& state = pointerState();
    InteractState& module = interactState();
    ListRef list = 0;
    int count = 0;
    // Objects are selected but no list of them came back: no marquee starts, since
    // selectInsideMarquee deselects first and would lose them.
    if (selectionToList(0, &count, true, nullptr, &list) == 0 && count > 0) {
        return;
    }
    state.pressSelection = list;
    addOverlayListener(&module.marqueeOverlay, drawMarqueeOverlay);
    module.marqueeLinked = true;
    state.trackingMode = kTrackMarquee;
}

Rect16 marqueeRectTo(Point16 press, Point16 point) {
    Rect16 rect{std::min(press.x, point.x), std::min(press.y, point.y),
                std::max(press.x, point.x), std::max(press.y, point.y)};
    // Both sides must be short to give the empty rectangle: from press (10, 10), pointer (17, 17)
    // spans 7 by 7 and catches nothing, while (13, 50) spans 3 by 40 and counts.
    if (rect.right - rect.left < kMarqueeMinimum && rect.bottom - rect.top < kMarqueeMinimum) {
        return kEmptyRect16;
    }
    return rect;
}

void trackMarquee(Point16 point) {
    PointerTrackState& state = pointerState();
    const Rect16 rect = marqueeRectTo(state.pressPoint, point);
    if (!(rect == state.marqueeRect)) {
        invalidateMarquee(state.marqueeRect);
        invalidateMarquee(rect);
        state.marqueeRect = rect;
        selectInsideMarquee();
        return;
    }
    // Motions can carry objects in or out of a rectangle that stays put, so the selection is
    // rebuilt without a change of rectangle.
    const auto motions = interactServices().motionsActive;
    if (motions != nullptr && motions()) {
        selectInsideMarquee();
    }
}

void selectInsideMarquee() {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    PointerTrackState& state = pointerState();
    deselectAll();
    for (GObj* obj : listPointers<GObj>(state.pressSelection)) {
        if (obj->defined && obj->hidden == kShown && isInSketchChain(*obj)) {
            selectGObj(obj);
        }
    }
    const Rect16& marquee = state.marqueeRect;
    if (rectIsEmpty(marquee)) {
        return;
    }
    const auto margin = interactServices().extraPickMargin;
    // The widened box is just a quick filter on screenBox; the kind's own meetsRect gets the
    // marquee as drawn.
    const Rect16 grown = grownRect(marquee, margin != nullptr ? static_cast<int>(margin()) : 0);
    for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
        if (!obj->defined || obj->hidden != kShown || !obj->selectable || isSelectedGObj(*obj) ||
            !rectsIntersect(obj->screenBox, grown)) {
            continue;
        }
        const KindClass& kc = kindClass(obj->kind);
        if (kc.meetsRect != nullptr && kc.meetsRect(marquee, obj)) {
            selectGObj(obj);
        }
    }
}

void endMarquee() {
    PointerTrackState& state = pointerState();
    InteractState& module = interactState();
    // Goes before the reset, as an empty rectangle invalidates nothing.
    invalidateMarquee(state.marqueeRect);
    state.marqueeRect = kEmptyRect16;
    freeList(&state.pressSelection);
    if (module.marqueeLinked) {
        removeOverlayListener(&module.marqueeOverlay);
        module.marqueeLinked = false;
    }
}

}  // namespace trellion
