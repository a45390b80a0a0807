/*
 * Follows a drag from outside over one sketch and highlights the object that would receive the
 * drop. beginDropTracking takes over the pointer's tracking mode and resets the shared drop state;
 * trackDropOver then shows the right page, searches for a target and moves the highlight. It keeps
 * the last point and wish, so that retrackDrop can repeat the test. endDropTracking takes the
 * highlight off and returns the pointer to idle. Highlight changes are made with the drop's sketch
 * as the current one.
 */
#include "interact/pointer/drop_tracking.h"

#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "interact/interact_state.h"
#include "interact/pointer/hit_test.h"
#include "interact/pointer/pointer_tracking.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_heartbeat.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {
void unhighlightDropTarget() {
    auto& drop = interactState().drop;
    if (drop.target != nullptr) {
        drop.target->highlightBits &= static_cast<std::int16_t>(~kHighlighted);
        invalidateGObj(drop.target);
        drop.target = nullptr;
    }
}

void highlightDropTarget(GObj* obj) {
    obj->highlightBits |= kHighlighted;
    invalidateGObj(obj);
    interactState().drop.target = obj;
}

bool insideInclusive(const Rect16& rect, Point16 point) {
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top &&
           point.y <= rect.bottom;
}

// The drop's sketch becomes its document's shown page when it is not.
void showDropPage(Sketch* sketch) {
    DocumentRecord* document = sketch->document;
    if (document == nullptr || document->currentPage == sketch) {
        return;
    }
    {
        // The target is released before the page changes, with the drop's own sketch current,
        // since another page is shown at this moment.
        CurrentSketchScope scope(sketch);
        unhighlightDropTarget();
    }
    const int index = pageIndexOfSketch(sketch);
    if (index >= 0) {
        goToPage(index, document, false);
    }
}
}  // namespace

int beginDropTracking(Sketch* sketch) {
    PointerTrackState& state = pointerState();
    // A running tool is stopped and the mode set to idle, so the checks below let the drop begin.
    // An armed tracker or an earlier drop is ended likewise; in any other mode the function
    // returns 0 and changes nothing.
    if (state.trackingMode == kTrackTool) {
        if (const auto stop = interactServices().stopTool) {
            stop();
        }
        state.trackingMode = kTrackIdle;
    }
    if (state.trackingMode == kTrackArmed) {
        endTrackingCallback(nullptr);
        setPointerShape(0);
    } else if (state.trackingMode == kTrackDrop) {
        endDropTracking();
    } else if (state.trackingMode != kTrackIdle) {
        return 0;
    }
    state.trackingMode = kTrackDrop;
    auto& drop = interactState().drop;
    drop = InteractState::DropState{};
    drop.sketch = sketch;
    return 1;
}

int trackDropOver(Point16 point, bool wanted, GObj** target) {
    if (target != nullptr) {
        *target = nullptr;
    }
    auto& drop = interactState().drop;
    if (pointerState().trackingMode != kTrackDrop || drop.sketch == nullptr) {
        return 0;
    }
    // Stored before the window test, so that retrackDrop can repeat a point that lay outside, for
    // example after scrolling.
    drop.lastPoint = point;
    drop.wanted = wanted;
    showDropPage(drop.sketch);
    if (!insideInclusive(drop.sketch->window, point)) {
        return 0;
    }
    CurrentSketchScope scope(drop.sketch);
    unhighlightDropTarget();
    // When the drop is not wanted, the old highlight is gone, nothing is searched and the answer
    // is still 1.
    if (wanted) {
        GObj* found = nullptr;
        if (const auto pictureAt = interactServices().pictureObjectAt) {
            found = pictureAt(point);
        }
        if (found == nullptr) {
            // Only points may be found, and with no hit flags asked for, labels and axis bands are
            // not searched.
            PickFilter points;
            points.genus = genus::Point;
            found = hitTestSketch(point, nullptr, false, nullptr, &points);
        }
        if (found != nullptr) {
            highlightDropTarget(found);
            if (target != nullptr) {
                *target = found;
            }
        }
        startSketchHeartbeat(drop.sketch);
    }
    return 1;
}

int retrackDrop(GObj** target) {
    const auto& drop = interactState().drop;
    return trackDropOver(drop.lastPoint, drop.wanted, target);
}

void endDropTracking() {
    if (pointerState().trackingMode != kTrackDrop) {
        return;
    }
    {
        // The highlight has to go before the state is reset, because the reset forgets which
        // object carries it.
        CurrentSketchScope scope(interactState().drop.sketch);
        unhighlightDropTarget();
    }
    pointerState().trackingMode = kTrackIdle;
    interactState().drop = InteractState::DropState{};
    setPointerShape(0);
}

Sketch* dropSketch() {
    return interactState().drop.sketch;
}

}  // namespace trellion
