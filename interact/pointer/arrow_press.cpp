/*
 * Turns a press of an arrow tool into a click, a drag, a label drag, a marquee or a new point at a
 * crossing. arrowPress hit-tests the point and, for an object, puts an ArrowDragTracker into the
 * pointer state with trackArrowDrag as its callback. The callback waits for enough distance or
 * time, then plans and begins the tracked drag, feeds it positions and ends it; a release before
 * that is a click and may change the selection. A point made at a crossing waits in the interact
 * state until the drag's undo record takes it or it is recorded by itself.
 */
#include "interact/pointer/arrow_press.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "core/alerts/alerts.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "core/alerts/status_prompt.h"
#include "core/tasks/time_base.h"
#include "interact/pointer/hit_test.h"
#include "interact/interact_state.h"
#include "interact/trackers/point_merge_tracker.h"
#include "interact/pointer/marquee.h"
#include "interact/pointer/pointer_tracking.h"
#include "mathtext/labels/label_placement.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/creation/create_gobj.h"
#include "model/creation/new_gobj.h"
#include "model/creation/undo_records.h"
#include "model/crossings/sampled_path_intersection.h"
#include "model/drag/drag_motion_hooks.h"
#include "model/drag/drag_plan.h"
#include "model/drag/motion_undo.h"
#include "model/drag/tracked_drag.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
constexpr std::int32_t kDragUndoName = 22;
constexpr std::int32_t kAxisDragUndoName = 17;

// Lives from startTracker until finish() in trackArrowDrag deletes it. `object` is the pressed
// object, or the unit point when `axis` is set. `other` is the selected object found at the point,
// which may be `object` itself, or null.
struct ArrowDragTracker {
    bool started = false;
    TimeValue deadline = 0;
    Point16 pressPoint;
    bool extend = false;
    GObj* object = nullptr;
    GObj* other = nullptr;
    GObj* axis = nullptr;
    // A drag of one free point may end in a merge; the undo record current
    // before the drag, so that the drag and its merge undo as one.
    PointMergeTracker* merge = nullptr;
    UndoRecord* undoBefore = nullptr;
};

// The creation of a point made at a crossing goes on the undo list as its
// own step (a click) or inside the drag's record (a drag).
void recordPressCreatedPoint() {
    InteractState& state = interactState();
    GObj* point = state.pressCreatedPoint;
    // A point that belongs to another sketch is left waiting. The fields are cleared before the
    // record is pushed, so a second call records nothing twice.
    if (point == nullptr || state.pressCreatedSketch != currentSketch()) {
        return;
    }
    state.pressCreatedPoint = nullptr;
    state.pressCreatedSketch = nullptr;
    const ObjectListPart part{undo_type::Created, &point, 1};
    const UndoRecordHeader header{static_cast<std::int32_t>(undo_type::Created),
                                  2 * point->genus - 2};
    pushObjectListRecord(header, &part, 1);
}

GObj* constructPressedIntersection() {
    // The crossing is the one the press's own hit test left behind; another search in between
    // would replace it.
    const LastIntersection& crossing = lastIntersection();
    ListRef parents = 0;
    if (!listAppendPointer(&parents, crossing.first) ||
        !listAppendPointer(&parents, crossing.second)) {
        freeList(&parents);
        return nullptr;
    }
    // Only a crossing from the path-pair cache carries data, built from the crossing's position.
    // For the other constraints `data` stays 0.
    ListRef data = 0;
    if (crossing.constraint == constraint::InterApproxPathStitchedPath_C &&
        !makeIntersectionIndexData(&data, crossing.first, crossing.second, crossing.point)) {
        freeList(&parents);
        return nullptr;
    }
    std::int16_t status = 0;
    GObj* point = newGObjOfConstraint(kShown, parents, crossing.constraint, nullptr, data, true,
                                      false, &status);
    if (point == nullptr) {
        return nullptr;
    }
    recomputeGObj(point, nullptr, true);
    autoShowPointLabel(point);
    invalidateGObj(point);
    // Only a point reported as newly created waits for a creation record; with any other status
    // the waiting fields are left alone.
    if (status == kCreatedNew) {
        interactState().pressCreatedPoint = point;
        interactState().pressCreatedSketch = currentSketch();
    }
    return point;
}

// A copy of the selection in list order. The chain may end in null or in the kUnlinked mark, so
// both are tested.
std::vector<GObj*> selectedObjects() {
    std::vector<GObj*> objects;
    for (GObj* obj = currentSketch()->firstSelected; obj != nullptr && obj != kUnlinked;
         obj = obj->nextSelected) {
        objects.push_back(obj);
    }
    return objects;
}

// The drag's every step feeds the merge tracker, the heartbeat's while the
// hand rests too: a rest counts once it has lasted, and no move comes then.
void feedPointMerge(DPoint* pointer, void* merge) {
    trackPointMerge(pointer, static_cast<PointMergeTracker*>(merge));
}

void passPointer(const ArrowDragTracker& tracker, Point16 point, int flags) {
    // The Constrain flag is passed on with each position, so a change of it during the drag takes
    // effect at the next step. An axis drag takes it through its own call.
    trackDragTo(DPoint{static_cast<double>(point.x), static_cast<double>(point.y)});
    if (tracker.axis != nullptr) {
        updateTrackedDragOrigin((flags & pointer_flag::Constrain) != 0);
    } else {
        setTrackedDragShift((flags & pointer_flag::Constrain) != 0);
    }
}

// On false no drag is running and `started` is still false, so the caller's finish() treats the
// press as one that never dragged.
bool beginArrowDrag(ArrowDragTracker& tracker) {
    const int tool = currentToolId();
    const int mode = tool == tool::RotateArrow   ? kDragRotate
                     : tool == tool::DilateArrow ? kDragDilate
                                                 : kDragTranslate;
    std::vector<GObj*> objects;
    // An object that was not selected is dragged alone, unless Extend is on; otherwise the whole
    // selection moves. With A and B selected, a press on C alone drags only C, and a press on A
    // drags both.
    if (!tracker.extend && tracker.other == nullptr) {
        if (tracker.axis == nullptr) {
            deselectAll();
        }
        objects.push_back(tracker.object);
    } else {
        objects = selectedObjects();
    }
    DragPlan plan;
    if (objects.empty() ||
        !planDrag(mode, objects.data(), static_cast<int>(objects.size()), plan)) {
        alertError(kResultCannotDrag, 0);
        return false;
    }
    // The deselection above also undid the selection made at the press. The dragged object gets it
    // back once the plan is accepted; an axis drag leaves the selection as it is.
    if (currentSketch()->firstSelected == nullptr && tracker.axis == nullptr) {
        selectGObj(tracker.object);
    }
    InteractState& state = interactState();
    const bool carriesCreation =
        state.pressCreatedPoint != nullptr && state.pressCreatedSketch == currentSketch();
    // The motion undo knows the new point only while the drag is being begun. The waiting fields
    // are cleared only on success, so after a failed begin finish() still records the creation as
    // its own step.
    if (carriesCreation) {
        setMotionUndoCreatedObject(state.pressCreatedPoint);
    }
    tracker.undoBefore = currentSketch()->undoList[0];
    const bool begun =
        tracker.axis != nullptr
            ? beginTrackedAxisDrag(tracker.axis, std::move(plan), tracker.pressPoint,
                                   kAxisDragUndoName)
            : beginTrackedDrag(mode, std::move(plan), tracker.pressPoint, kDragUndoName + mode);
    setMotionUndoCreatedObject(nullptr);
    if (!begun) {
        return false;
    }
    if (carriesCreation) {
        state.pressCreatedPoint = nullptr;
        state.pressCreatedSketch = nullptr;
    }
    tracker.started = true;
    // Merging is tried only when a single object is translated. Without a merge tracker the drag
    // runs on with no pointer filter.
    if (mode == kDragTranslate && objects.size() == 1 && tracker.axis == nullptr) {
        const DPoint press{static_cast<double>(tracker.pressPoint.x),
                           static_cast<double>(tracker.pressPoint.y)};
        tracker.merge = newPointMergeTracker(press, objects.front());
        if (tracker.merge != nullptr) {
            setTrackedDragPointerFilter({feedPointMerge, tracker.merge});
        }
    }
    if (tracker.axis == nullptr) {
        clearStatusPrompt(0);
    }
    return true;
}

// The release of a drag that rests over a target merges the point there;
// the drag and the merge become one undo step.
void finishDragMerge(ArrowDragTracker& tracker) {
    PointMergeTracker* merge = tracker.merge;
    // Cleared before the merge is finished, so that finish() does not drop the same tracker again.
    // A result of 0 then joins the undo records made since undoBefore.
    tracker.merge = nullptr;
    if (finishPointMerge(merge) == 0) {
        if (auto join = interactServices().joinUndoRecordsSince) {
            join(currentSketch(), tracker.undoBefore);
        }
    }
}

// A release without a drag: a click.
void arrowClick(const ArrowDragTracker& tracker) {
    // The release of a double click leaves the selection as the double
    // click made it.
    if (tracker.other == nullptr || pointerState().suppressReleaseToggle) {
        return;
    }
    // A click on an object that was already selected deselects it. With an unselected A lying over
    // a selected B, the click selects A and, without Extend, deselects B.
    if (tracker.other == tracker.object) {
        deselectGObj(tracker.other);
        return;
    }
    selectGObj(tracker.object);
    if (!tracker.extend) {
        deselectGObj(tracker.other);
    }
}

void startTracker(GObj* object, GObj* other, GObj* axis, bool extend, Point16 point) {
    PointerTrackState& state = pointerState();
    // The pointer state holds the tracker until trackArrowDrag deletes it. When the allocation
    // fails, nothing in the state is touched, and arrowPress looks at trackData to notice that.
    auto* tracker = new (std::nothrow) ArrowDragTracker;
    if (tracker == nullptr) {
        return;
    }
    tracker->pressPoint = point;
    tracker->object = object;
    tracker->other = other;
    tracker->axis = axis;
    tracker->extend = extend;
    tracker->deadline = deadlineAfter(kDragHoldMs);
    state.trackingMode = kTrackFollowing;
    state.trackCallback = trackArrowDrag;
    state.trackData = tracker;
    state.trackedObject = object;
    state.lastPoint = kNoPointerPoint;
}
}  // namespace

void arrowPress(int flags, Point16 point) {
    PointerTrackState& state = pointerState();
    state.pressPoint = point;
    GObj* other = nullptr;
    int hitFlags = 0;
    GObj* hit = hitTestSketch(point, &other, false, &hitFlags, nullptr);
    const bool extend = (flags & pointer_flag::Extend) != 0;
    if (hit == nullptr) {
        rearmMemoryReserve();
        Sketch* sketch = currentSketch();
        // On empty ground the selection goes at the press itself, before the marquee starts,
        // unless Extend is on or the preference is set.
        if (!extend && !globalPreferences().doubleClickDeselects && sketch != nullptr &&
            sketch->firstSelected != nullptr) {
            deselectAll();
        }
        state.marqueeRect = kEmptyRect16;
        if (!memoryReserveReady()) {
            return;
        }
        startMarquee();
        return;
    }
    if (hitFlags & kHitLabel) {
        state.trackingMode = kTrackLabel;
        state.trackedObject = hit;
        beginLabelDrag(hit, point);
        state.pressRecord.object = hit;
        state.pressRecord.other = nullptr;
        state.pressRecord.onLabel = true;
        return;
    }
    if (hitFlags & kHitAxisBand) {
        GObj* unit = axisUnitPoint(hit);
        if (unit == nullptr) {
            // Without a unit point the axis cannot be dragged. The press only leaves a pending
            // warning, and the alert comes when previousWarning already holds the same one.
            if (state.previousWarning == kAxisWarning) {
                alertError(kResultFixedUnitLength, 0);
            } else {
                state.pendingWarning = kAxisWarning;
            }
            return;
        }
        startTracker(unit, nullptr, hit, false, point);
        return;
    }
    if (hitFlags & kHitIntersection) {
        hit = constructPressedIntersection();
        if (hit == nullptr) {
            return;
        }
        // From here on the point at the crossing is the pressed object. With `other` gone, a drag
        // without Extend moves this point alone, not the selection.
        other = nullptr;
    }
    startTracker(hit, other, nullptr, extend, point);
    // Without a tracker no callback will come to record the new point, so its creation is recorded
    // at once.
    if (state.trackData == nullptr) {
        recordPressCreatedPoint();
        return;
    }
    // Selection happens at the press, not at the release. When a selected object also lies here
    // the change waits for arrowClick, because a drag would still move the whole selection.
    if (!isSelectedGObj(*hit) && other == nullptr) {
        selectGObj(hit);
    }
    PressRecord& record = state.pressRecord;
    // With two different objects at the point, the selected one is stored as `object` and the
    // unselected one above it as `other`.
    if (other != nullptr && other != hit) {
        record.object = other;
        record.other = hit;
    } else {
        record.object = hit;
        record.other = nullptr;
    }
    record.onLabel = false;
}

// Returns 1 while tracking goes on and 0 when it is over. After finish() the caller's *record is
// null, so a further call with it returns 0 and does not touch the deleted tracker.
int trackArrowDrag(Point16 point, int flags, int message, void** record, int* /*shape*/) {
    auto* tracker = static_cast<ArrowDragTracker*>(*record);
    if (tracker == nullptr) {
        return 0;
    }
    // Each way of ending the tracker passes through here. A press that never became a drag gets
    // its new point recorded, and a merge tracker not yet finished is dropped.
    const auto finish = [&] {
        if (!tracker->started) {
            recordPressCreatedPoint();
        }
        dropPointMerge(tracker->merge);
        delete tracker;
        *record = nullptr;
        return 0;
    };
    switch (message) {
        case kTrackerMove:
            if (!tracker->started) {
                const int dx = std::abs(point.x - tracker->pressPoint.x);
                const int dy = std::abs(point.y - tracker->pressPoint.y);
                // The drag holds off while both distances are at most 6 and the time is not over:
                // a move by (6, 6) waits, one by (7, 0) begins. The deadline is looked at only
                // when a move arrives.
                if (dx <= kDragStartDistance && dy <= kDragStartDistance &&
                    !deadlinePassed(tracker->deadline)) {
                    return 1;
                }
                if (!beginArrowDrag(*tracker)) {
                    return finish();
                }
            } else if (trackedDragTakenBack()) {
                // The drag was taken back: the pointer drags nothing more.
                return finish();
            }
            // The move that begins the drag also feeds it. The drag was begun at the press point,
            // so the distance covered while waiting counts.
            passPointer(*tracker, point, flags);
            return 1;
        case kTrackerRelease:
            if (tracker->started && !trackedDragTakenBack()) {
                passPointer(*tracker, point, flags);
                // The drag ends where the hand let go, though the moves and
                // the release came faster than the heartbeat that applies them.
                if (Sketch* dragged = trackedDragSketch()) {
                    runTrackedDragTick(dragged);
                }
                endTrackedDrag();
                // A drag taken back by a stop of that last step merges nothing.
                if (!trackedDragTakenBack()) {
                    finishDragMerge(*tracker);
                }
            } else if (!tracker->started) {
                arrowClick(*tracker);
            }
            return finish();
        // Ending without a release gives no last step and no merge; finish() drops the merge
        // tracker.
        case kTrackerEnd:
            if (tracker->started) {
                endTrackedDrag();
            }
            return finish();
        default:
            return 1;
    }
}

void suppressReleaseToggle() {
    PointerTrackState& state = pointerState();
    GObj* other = state.pressRecord.other;
    if (other != nullptr && isSelectedGObj(*other)) {
        deselectGObj(other);
    }
    // arrowClick returns at this flag before it touches the selection.
    state.suppressReleaseToggle = true;
}

void forgetPressCreatedPoint(Sketch* sketch) {
    InteractState& state = interactState();
    // Once the fields are null, neither recordPressCreatedPoint nor beginArrowDrag will use the
    // pointer, which matters when the point itself may be going away.
    if (sketch == nullptr || state.pressCreatedSketch == sketch) {
        state.pressCreatedPoint = nullptr;
        state.pressCreatedSketch = nullptr;
    }
}

}  // namespace trellion
