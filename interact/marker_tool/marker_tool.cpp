/*
 * Runs the Marker tool's pointer gestures as a state machine over the one record that
 * markerToolState returns. markerToolHover notes what lies under the pointer and hands out
 * markerToolEvent, which on a press picks a starting state from that note. Moves and releases
 * resolve an undecided press into a drag or a click through enterState, and endGesture brings the
 * record back to Idle. Freehand strokes outlast their gesture: they gather in a drawing that stays
 * open while the MarkerStroke mode bit is set, until finishFreehandStroke commits it.
 */
#include "interact/marker_tool/marker_tool.h"

#include <cstdlib>

#include "actions/actions_state.h"
#include "actions/markers/angle_marker_kind.h"
#include "core/text/text_utilities.h"
#include "interact/active_modes.h"
#include "interact/construction/candidate_list.h"
#include "interact/pointer/hit_test.h"
#include "interact/interact_state.h"
#include "interact/marker_tool/angle_marker_creation.h"
#include "interact/marker_tool/angle_marker_tracker.h"
#include "interact/marker_tool/caption_marker_drag.h"
#include "interact/interact_services.h"
#include "interact/marker_tool/freehand_drawing.h"
#include "interact/marker_tool/marker_pick.h"
#include "model/constraints/genus.h"
#include "model/kinds/path_markers/path_marker_edits.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/update/invalidate.h"
#include "model/geometry/rect16_ops.h"
#include "model/stroke/ink_points.h"
#include "model/stroke/stroke_recording.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

namespace ms = marker_state;
namespace mh = marker_hint;

bool shiftHeld(int flags) {
    return (flags & pointer_flag::Shift) != 0;
}

bool drawingModeOn() {
    return (currentActiveModes() & active_mode::MarkerStroke) != 0;
}

// Shift while a drawing is open erases in what it holds so far.
bool erasesAt(int flags) {
    return shiftHeld(flags) && drawingModeOn();
}

// The order of tests matters: erasing overrides whatever lies below, and existing markers are
// settled before asking whether an angle could start here. The result should agree with the state
// a press would choose in markerToolEvent.
int hintFor(GObj* obj, Point16 point, bool erases) {
    if (erases) {
        return mh::Erase;
    }
    if (obj == nullptr) {
        return mh::Freehand;
    }
    if (obj->kind == kind::AngleMarker) {
        return mh::ChangeAngleMarker;
    }
    if (obj->kind == kind::PathMarker) {
        return mh::ChangeTick;
    }
    bool vertexMode = false;
    const bool starts = canStartAngleMarker(point, obj, &vertexMode);
    if (obj->kind == kind::Point) {
        return starts ? mh::AngleMarker : mh::Freehand;
    }
    if (starts) {
        return mh::TickOrAngle;
    }
    return isPathGObj(obj) ? mh::AddTick : mh::Freehand;
}

void setHint(int hint, int* shape) {
    // endGesture passes no shape, so the pointer must be checked before it is written.
    if (shape != nullptr) {
        *shape = hint;
    }
    showStatusHint(hint);
}

// Freehand phases: start, continue with the pointer, finish, cancel.
enum FreehandPhase { kFreehandStart = 1, kFreehandContinue = 2, kFreehandFinish = 3,
                     kFreehandCancel = 12 };

// The pen's own points when a pen draws, else the pointer's.
bool takeInk(std::int32_t mode) {
    const auto take = interactServices().takeInkPoints;
    return take != nullptr && take(mode);
}

// Answers 1 while the stroke goes on and 0 when it has ended or could not start; enterState and
// markerToolEvent pass this on as their own answer.
int markerToolFreehand(int phase, int flags, Point16 point, int* shape) {
    MarkerToolState& s = markerToolState();
    StrokeRecording& recording = strokeRecording();
    switch (phase) {
        // The pointer draws like a pen without pressure.
        case kFreehandStart: {
            // Without a layer to draw into a stroke would be lost.
            if (interactServices().strokeLayer == nullptr) {
                return 0;
            }
            setHint(s.erasing ? mh::Erase : mh::Drawing, shape);
            // Only the first stroke opens the drawing, clearing the buffer and, without Extend,
            // the selection. Later strokes find the mode on and skip this, so they join what is
            // already drawn.
            if (!drawingModeOn()) {
                if ((flags & pointer_flag::Extend) == 0) {
                    deselectAll();
                }
                actionsState().activeModes |= active_mode::MarkerStroke;
                resetStroke(kStrokeClear);
            }
            resetStroke(s.erasing ? kStrokeBeginErasing : kStrokeBegin);
            // When no pen supplies points, or the buffer is still empty after asking, the
            // pointer's position serves as the start of the stroke.
            if (!takeInk(-1) || strokeBuffer().count == 0) {
                addStrokePoint(StrokePoint{float(point.x), float(point.y), kPlainWidthFactor});
            }
            return 1;
        }
        case kFreehandContinue:
            if (!takeInk(0)) {
                addStrokePoint(StrokePoint{float(point.x), float(point.y), kPlainWidthFactor});
            }
            return 1;
        default:
            // A pen's tap that brought no point of its own leaves a dot
            // where the pointer is.
            if (phase == kFreehandFinish && takeInk(1) && recording.pointsAdded == 0) {
                addStrokePoint(StrokePoint{float(point.x), float(point.y), kPlainWidthFactor});
            }
            // The stroke stays in the drawing, which is committed when the
            // mode ends (another gesture, another tool, Escape).
            recording.recording = 0;
            resetStroke(kStrokeEnd);
            return 0;
    }
}

void freeTracker(MarkerToolState& s) {
    freeAngleMarkerTracker(s.tracker);
    s.tracker = nullptr;
}

// The end of every gesture: a tracked angle becomes a marker on release.
void endGesture(bool released, Point16 point, int flags) {
    MarkerToolState& s = markerToolState();
    switch (s.state) {
        case ms::PressedStraight:
            freeTracker(s);
            break;
        case ms::Tracking:
            if (released) {
                ListRef candidates = 0;
                createAngleMarker(s.tracker, &candidates, nullptr);
                // The tracker has been handed to createAngleMarker, so the pointer is dropped here
                // without freeTracker, unlike in the cancelled case below.
                s.tracker = nullptr;
                commitCandidateList(&candidates);
            } else {
                freeTracker(s);
            }
            break;
        case ms::Freehand:
            markerToolFreehand(released ? kFreehandFinish : kFreehandCancel, flags, point, nullptr);
            break;
        default:
            break;
    }
    s.tracker = nullptr;
    // Back in Idle, a further call falls to the default case and does nothing more, so callers may
    // end a gesture that has already ended.
    s.state = ms::Idle;
}

int enterState(int state, Point16 point, int flags, int message, int* shape);

// A press on a straight or on another path both become AddTick; only a press on a tick mark
// changes that mark.
int clickTarget(int state) {
    return state == ms::PressedTick ? ms::ChangeTick : ms::AddTick;
}

int dragTarget(int state) {
    return state == ms::PressedStraight ? ms::Tracking
           : state == ms::PressedPath   ? ms::Freehand
                                        : ms::MovingTick;
}

int enterState(int state, Point16 point, int flags, int message, int* shape) {
    MarkerToolState& s = markerToolState();
    // The old state is read before it is overwritten, because AddTick must know whether the press
    // left a tracker behind.
    const int from = s.state;
    // Only a press that may go on drawing keeps the drawing open.
    if (state != ms::PressedPath && state != ms::Freehand && state != ms::Idle && drawingModeOn()) {
        // A press on a path may still turn into a freehand drag, so it leaves the drawing open. If
        // it proves to be a click, entering AddTick commits the drawing here, before the tick is
        // placed.
        finishFreehandStroke();
    }
    s.state = state;
    switch (state) {
        case ms::PressedStraight:
        case ms::PressedPath:
        case ms::PressedTick:
            // The press point and deadline are what later moves and the release are compared with
            // to tell a click from a drag.
            s.press = point;
            s.deadline = deadlineAfter(kMarkerClickTime);
            return 1;
        case ms::AddTick:
            // A press on a straight made a tracker that a click has no use for. It must be freed
            // now, since endGesture frees trackers only in PressedStraight and Tracking and would
            // just overwrite the pointer.
            if (from == ms::PressedStraight) {
                freeTracker(s);
            }
            placePathMarker(s.hoverObject, s.press, flags);
            return 0;
        case ms::ChangeTick:
            cyclePathMarkerTicks(s.hoverObject, flags);
            return 0;
        case ms::ChangeAngleMarker:
            cycleAngleMarkerArcs(flags, s.hoverObject);
            return 0;
        case ms::Tracking:
            setHint(mh::AngleMarker, shape);
            return 1;
        case ms::Freehand:
            // A press starts the stroke where it is; a drag from a path starts
            // it at the press and goes on to the pointer.
            if (markerToolFreehand(kFreehandStart, flags, message == kTrackerMove ? s.press : point,
                                   shape) == 0) {
                return 0;
            }
            return message == kTrackerMove
                       ? markerToolFreehand(kFreehandContinue, flags, point, shape)
                       : 1;
        case ms::MovingTick:
            // Phase 1 begins the drag at the press point; the same move event then goes on in
            // markerToolEvent to phase 2 with the current pointer.
            dragPathMarker(1, s.hoverObject, s.press);
            return 1;
        default:
            endGesture(message == kTrackerRelease, point, flags);
            return 0;
    }
}

// Answers 1 to keep receiving events and 0 when the gesture or hover is over. The undecided
// presses are recognised by state values up to PressedTick, so the order of the state constants
// matters.
int markerToolEvent(Point16 point, int flags, int message, void** /*record*/, int* shape) {
    MarkerToolState& s = markerToolState();
    switch (message) {
        case kTrackerHover:
            // The hover stands while the object, Shift and the erasing condition match what
            // markerToolHover stored. A change in any of them ends it, as the hint would no longer
            // fit.
            if (markerObjectAt(point) == s.hoverObject && shiftHeld(flags) == s.hoverShift &&
                erasesAt(flags) == s.hoverErases) {
                return 1;
            }
            endGesture(false, point, flags);
            return 0;
        case kTrackerPress: {
            int state = ms::Freehand;
            // Erasing is fixed at the press for the whole stroke, so letting go of Shift midway
            // does not turn it into drawing.
            s.erasing = erasesAt(flags);
            setHint(s.erasing ? mh::Erase : mh::Drawing, shape);
            GObj* obj = s.hoverObject;
            // An erasing press ignores the object beneath it and stays Freehand, so it can begin
            // on top of a path or marker.
            if (obj != nullptr && !s.erasing) {
                s.tracker = newAngleMarkerTracker(false, obj, point);
                if (s.tracker != nullptr) {
                    // With a vertex object the angle is tracked at once. Without one the press
                    // stays undecided, because a click on the straight should add a tick instead.
                    state = s.tracker->vertexObject != nullptr ? ms::Tracking : ms::PressedStraight;
                    setHint(mh::AngleMarker, shape);
                } else if (obj->kind == kind::AngleMarker) {
                    state = ms::ChangeAngleMarker;
                    setHint(mh::ChangeAngleMarker, shape);
                } else if (obj->kind == kind::PathMarker) {
                    state = ms::PressedTick;
                    setHint(mh::ChangeTick, shape);
                } else if (isPathGObj(obj)) {
                    state = ms::PressedPath;
                    setHint(mh::AddTick, shape);
                }
            }
            const int answer = enterState(state, point, flags, message, shape);
            // A state that finishes on the spot, such as ChangeAngleMarker, or a stroke that could
            // not start, is still set in the record and must be brought back to Idle.
            if (answer == 0 && s.state != ms::Idle) {
                endGesture(false, point, flags);
            }
            return answer;
        }
        case kTrackerMove: {
            if (s.state <= ms::PressedTick) {
                // The limit applies to x and y separately and is itself still a click: from a
                // press at (100, 100), (106, 106) stays undecided while (107, 100) is a drag.
                const bool far = std::abs(point.x - s.press.x) > kMarkerClickSlop ||
                                 std::abs(point.y - s.press.y) > kMarkerClickSlop;
                // A move after the deadline counts as a drag even within the slop. The tracker is
                // asked last and only for a straight, where it can turn the press into a drag
                // early.
                if (far || timeNow() > s.deadline ||
                    (s.state == ms::PressedStraight && trackAngleMarkerDrag(point, s.tracker))) {
                    if (enterState(dragTarget(s.state), point, flags, message, shape) == 0) {
                        endGesture(false, point, flags);
                        return 0;
                    }
                }
                // An undecided press waits for the next event; a press just resolved into a drag
                // falls through, so this same move already acts on it.
                if (s.state <= ms::PressedTick) {
                    return 1;
                }
            }
            switch (s.state) {
                case ms::Tracking:
                    trackAngleMarkerDrag(point, s.tracker);
                    return 1;
                case ms::Freehand:
                    return markerToolFreehand(kFreehandContinue, flags, point, shape);
                case ms::MovingTick:
                    dragPathMarker(2, s.hoverObject, point);
                    return 1;
                default:
                    endGesture(false, point, flags);
                    return 0;
            }
        }
        case kTrackerRelease:
            // The angle is the one under the pointer where it lets go.
            if (s.state == ms::Tracking) {
                trackAngleMarkerDrag(point, s.tracker);
            }
            // A release after the deadline without a drag does nothing to the sketch: the click is
            // skipped and endGesture only cleans up.
            if (s.state <= ms::PressedTick && timeNow() <= s.deadline) {
                enterState(clickTarget(s.state), point, flags, message, shape);
            }
            endGesture(true, point, flags);
            return 0;
        case kTrackerEnd:
            endGesture(false, point, flags);
            return 0;
        default:
            return 1;
    }
}

void resetMarkerTicks() {
    pathMarkerDefaults().ticks = 1;
}

}  // namespace

MarkerToolState& markerToolState() {
    return interactState().marker;
}

GObj* markerObjectAt(Point16 point) {
    return findMarkerToolObject(point);
}

bool markerToolHover(GObj* obj, Point16 point, int flags, TrackerCallback* callback, void** record,
                     int* shape) {
    MarkerToolState& s = markerToolState();
    // The press acts on this stored object rather than picking again, so the hover must have run
    // before it.
    s.hoverObject = obj;
    s.hoverShift = shiftHeld(flags);
    s.hoverErases = erasesAt(flags);
    *shape = hintFor(obj, point, s.hoverErases);
    *callback = markerToolEvent;
    *record = &s;
    return true;
}

void finishFreehandStroke() {
    markerToolState().erasing = false;
    // The commit runs while the mode bit is still set, and the bit is cleared afterwards. A second
    // call finds the mode off and commits nothing.
    if (drawingModeOn()) {
        freehandStrokeStep(kStrokeCommit);
    }
    actionsState().activeModes &= ~active_mode::MarkerStroke;
}

// Registers the tool's functions in the shared services, through which other code reaches them, so
// this must run before the tool can be used.
void installMarkerTool() {
    InteractServices& services = interactServices();
    services.markerObjectAt = markerObjectAt;
    services.markerTracker = markerToolHover;
    services.resetMarkerTicks = resetMarkerTicks;
    services.finishFreehandStroke = finishFreehandStroke;
    setStrokeHandler(freehandDrawingStep);
    installCaptionMarkerDrag();
}

}  // namespace trellion
