/*
 * Turns press, move, release and double click into one gesture at a time, held as trackingMode in
 * the shared PointerTrackState. A press picks the gesture by a fixed order of tests: Alt scroll,
 * right button, armed tracker, text edit, then the current tool. Moves go to the handler of the
 * mode, or to the hover update while no gesture runs, and the release ends the mode through
 * endPointerTracking. A press also stamps a PressRecord, which a double click and pathPressPlace
 * compare with the present state before they use its objects. Paths that finish a gesture early
 * clear buttonDown, so the release that follows is ignored.
 */
#include "interact/pointer/pointer_tracking.h"

#include "actions/active_mode_bits.h"
#include "core/alerts/alerts.h"
#include "core/alerts/status_prompt.h"
#include "core/memory/memory_reserve.h"
#include "core/text/text_utilities.h"
#include "interact/construction/tool_construction.h"
#include "interact/interact_state.h"
#include "interact/pointer/arrow_press.h"
#include "interact/pointer/drop_tracking.h"
#include "interact/pointer/hit_test.h"
#include "interact/pointer/hover.h"
#include "interact/pointer/marquee.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/labels/label_placement.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/geometry/rect16_ops.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
constexpr int kScrollShape = 15;

// The range test relies on the arrow ids being consecutive; the two tests below rely on the same
// for their tools.
bool isArrowTool(int tool) {
    return tool >= tool::TranslateArrow && tool <= tool::DilateArrow;
}

bool isConstructionTool(int tool) {
    return tool >= tool::Point && tool <= tool::Polygon;
}

bool isPolygonTool(int tool) {
    return tool >= tool::PolygonEdges && tool <= tool::Polygon;
}

// Part of the repeat check in onSketchMouseMove: a heartbeat tick makes a pointer that stands
// still count as moved, so tracking and hover keep up with moving objects.
std::int32_t motionSteps(const Sketch* sketch) {
    return sketch != nullptr ? sketch->heartbeat.tickCount : 0;
}

// Stamps the record with the sketch, its structure counter and the tool, and leaves the objects
// empty for the press handling to fill. A later reader takes the object pointers as current just
// while the counter is unchanged.
void resetPressRecord() {
    PressRecord& record = pointerState().pressRecord;
    Sketch* sketch = currentSketch();
    record = PressRecord{};
    record.sketch = sketch;
    record.changeCount = sketch != nullptr ? sketch->structureCounter : 0;
    record.tool = currentToolId();
}

void requestRedraw() {
    Sketch* sketch = currentSketch();
    if (const auto redraw = modelServices().requestViewRedraw; redraw && sketch) {
        redraw(sketch, false);
    }
}

void refreshViewsIfDirty() {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || rectIsEmpty(sketch->invalidRect)) {
        return;
    }
    if (const auto refresh = interactServices().refreshDocumentViews) {
        refresh(sketch);
    }
}

void rightButtonPress(int flags, Point16 point) {
    const InteractServices& services = interactServices();
    PointerTrackState& state = pointerState();
    // A balloon under the pointer takes the press before any mode is ended or the selection
    // touched.
    if (services.balloonAt && services.balloonAt(point)) {
        if (services.balloonMenu) {
            services.balloonMenu(point);
        }
        state.buttonDown = false;
        return;
    }
    if (services.endActiveModesExcept) {
        services.endActiveModesExcept(active_mode::KeepMotions);
    }
    GObj* selected = nullptr;
    GObj* hit = hitTestSketch(point, &selected, true, nullptr, nullptr);
    // A plain right press on an object replaces the selection with that object; with Extend the
    // selection stays and the object is added to it.
    if (hit != nullptr && !(flags & pointer_flag::Extend)) {
        deselectAll();
    }
    // The second test runs after the deselection and also reports what part was hit. A label or an
    // axis band counts as no object, so the menu then opens with a null object.
    int hitFlags = 0;
    hit = hitTestSketch(point, nullptr, true, &hitFlags, nullptr);
    if (hitFlags & (kHitLabel | kHitAxisBand)) {
        hit = nullptr;
    }
    if (hit != nullptr && !isSelectedGObj(*hit)) {
        selectGObj(hit);
    }
    if (const auto redraw = modelServices().requestViewRedraw; redraw && currentSketch()) {
        redraw(currentSketch(), true);
    }
    if (services.flushCommandStates) {
        services.flushCommandStates();
    }
    if (services.showContextMenu) {
        services.showContextMenu(hit, point);
    }
    // The press is complete once the menu call returns. With buttonDown cleared, onSketchMouseUp
    // returns at once for the release.
    state.buttonDown = false;
}

void pressByTool(int flags, Point16 point) {
    const InteractServices& services = interactServices();
    PointerTrackState& state = pointerState();
    const int tool = currentToolId();
    if (isArrowTool(tool)) {
        // With a tracker or another gesture still in place the arrow press is skipped, so it can't
        // overwrite that mode.
        if (state.trackingMode == kTrackIdle) {
            arrowPress(flags, point);
        }
    } else if (isConstructionTool(tool) || tool == tool::CustomInUse) {
        if (services.toolPress) {
            services.toolPress(flags, point);
        }
    } else if (tool == tool::Information) {
        if (services.informationPress) {
            services.informationPress(flags, point);
        }
        state.trackingMode = kTrackInformation;
    } else if (tool == tool::Text) {
        if (services.textToolPress) {
            services.textToolPress(point, false);
        }
    } else if (tool == tool::Marker) {
        // The hover update may arm a tracker for what lies under the pointer. The press is then
        // run again from the top, where the armed branch comes before pressByTool, so this doesn't
        // recurse further. Clearing buttonDown first keeps the second pass from taking the press
        // for one that lacks its release.
        updatePointerHover(flags);
        if (state.trackingMode == kTrackArmed) {
            state.buttonDown = false;
            onSketchMouseDown(flags, point);
        }
    }
}

void trackPointerMove(int flags, Point16 point) {
    const InteractServices& services = interactServices();
    PointerTrackState& state = pointerState();
    switch (state.trackingMode) {
        case kTrackLabel:
            trackLabelDrag(point);
            break;
        case kTrackScroll: {
            Sketch* sketch = currentSketch();
            if (sketch != nullptr && services.scrollMainView) {
                // The new origin is the window corner moved against the drag, so the sketch
                // follows the pointer: with left at 100, a press at x 50 and the pointer at x 30,
                // the origin becomes 120. The sums are made in int and then clamped to 16 bits.
                const Sketch* front = frontSketch() != nullptr ? frontSketch() : sketch;
                const Point16 origin{
                    clampToInt16(front->window.left + state.pressPoint.x - point.x),
                    clampToInt16(front->window.top + state.pressPoint.y - point.y)};
                services.scrollMainView(sketch, origin);
            }
            break;
        }
        case kTrackFollowing: {
            int shape = interactState().pointerShape;
            // A tracker ends its own gesture by returning 0 from a move; a null callback is
            // dropped the same way.
            if (state.trackCallback == nullptr ||
                state.trackCallback(point, flags, kTrackerMove, &state.trackData, &shape) == 0) {
                dropTracker(state);
            }
            break;
        }
        case kTrackTool:
            if (services.toolMove) {
                services.toolMove(flags, point);
            }
            break;
        case kTrackCaptionPressed:
        case kTrackCaptionFrame:
            if (services.captionFrameMove) {
                services.captionFrameMove(flags, point);
            }
            break;
        case kTrackInformation:
            if (services.informationMove) {
                services.informationMove(flags, point);
            }
            break;
        case kTrackMarquee:
            trackMarquee(point);
            break;
        default:
            break;
    }
}

// The double click's marked centre or mirror: only for a genus at or below
// the slot's.
void markOnDoubleClick(GObj* obj, int slot, GenusId genus) {
    // Comes before the genus test, so it also applies to an object that gets no mark.
    suppressReleaseToggle();
    if (genusIsA(obj->genus, genus)) {
        setMark(slot, obj, false);
    }
}

// Tells whether the second click lands on what the first one took. The structure counter is
// compared first, because after a change the recorded pointer may no longer name a live object and
// must not be followed. A press on a label is tested against the label again, not against the
// object's body.
bool pressObjectStillHit(Point16 point) {
    const PressRecord& record = pointerState().pressRecord;
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || record.changeCount != sketch->structureCounter) {
        return false;
    }
    if (record.onLabel) {
        return record.object != nullptr && hitObjectLabel(record.object, point);
    }
    return record.object != nullptr && gobjHitAt(point, record.object);
}

// The arrow tools' double click on an object; true when it is done (no press).
bool arrowDoubleClick(int flags, Point16 point) {
    const InteractServices& services = interactServices();
    PointerTrackState& state = pointerState();
    const PressRecord& record = state.pressRecord;
    // The caller has already checked through pressObjectStillHit that record.object is not null
    // and still under the pointer, so it is used below without a test.
    if (record.onLabel) {
        if (services.textToolPress) {
            services.textToolPress(point, true);
        }
        return true;
    }
    GObj* obj = record.object;
    switch (obj->kind) {
        // The mark is set but false is returned, so the second click still runs as an ordinary
        // press, flagged DoubleClick. The same holds for the mirror below.
        case kind::Point:
            markOnDoubleClick(obj, kMarkCentre, genus::Point);
            return false;
        case kind::Straight:
        case kind::Axis:
            markOnDoubleClick(obj, kMarkMirror, genus::Straight);
            return false;
        case kind::Expression: {
            suppressReleaseToggle();
            // Deselecting first means the object is selected afresh even when the first click had
            // already selected it.
            deselectGObj(obj);
            selectGObj(obj);
            if (genusIsA(obj->genus, genus::ScalarParameter)) {
                if (services.editParameterValue) {
                    services.editParameterValue(obj);
                }
            } else if (services.openCalculator) {
                services.openCalculator(obj, genusIsA(obj->genus, genus::Function));
            }
            return true;
        }
        case kind::Text:
            // These texts don't open for editing; the double click goes on as a press.
            if (genusIsA(obj->genus, genus::MultiMeasure) || obj->constraint == constraint::Pegged) {
                return false;
            }
            if (services.textToolPress) {
                services.textToolPress(point, true);
            }
            // If a tracker is following at this point, it gets its release here, while its
            // callback and data are still set, and is then dropped.
            if (state.trackingMode == kTrackFollowing && state.trackCallback) {
                int shape = 0;
                state.trackCallback(point, 0, kTrackerRelease, &state.trackData, &shape);
                dropTracker(state);
            }
            if (isTextEditActive() && services.textToolPress) {
                services.textToolPress(point, true);
            }
            return true;
        case kind::Table:
            suppressReleaseToggle();
            // A plain double click adds an entry and one with Extend removes the last, provided
            // there are at least 4: a count of 4 may go down, a count of 3 beeps. Tables with
            // another constraint beep as well.
            if (obj->constraint == constraint::UserTabulation &&
                !(flags & pointer_flag::Extend) && services.addTableEntry) {
                services.addTableEntry(obj);
            } else if (obj->constraint == constraint::UserTabulation &&
                       (flags & pointer_flag::Extend) && services.tableEntryCount && services.tableEntryCount(obj) >= 4 &&
                       services.removeLastTableEntry) {
                services.removeLastTableEntry(obj);
            } else {
                mfsEditBeep();
            }
            return false;
        default:
            return false;
    }
}
}  // namespace

// The recorded press can name two objects, and either may be the path. On false, place is left
// untouched, so callers must test the result before they read it.
bool pathPressPlace(const GObj* path, Point16* place) {
    const PointerTrackState& state = pointerState();
    const PressRecord& record = state.pressRecord;
    const Sketch* sketch = currentSketch();
    if (path == nullptr || sketch == nullptr || record.sketch != sketch || record.onLabel ||
        record.changeCount != sketch->structureCounter || (record.object != path && record.other != path) ||
        state.pressPoint.x == kNoPointerPoint.x) {
        return false;
    }
    *place = state.pressPoint;
    return true;
}

int pointerShape() {
    return interactState().pointerShape;
}

void setPointerShape(int shape) {
    interactState().pointerShape = shape;
}

int currentToolId() {
    return interactState().currentTool;
}

void setCurrentToolId(int tool) {
    interactState().currentTool = tool;
}

void onSketchMouseDown(int flags, Point16 point) {
    PointerTrackState& state = pointerState();
    // Runs a move first, so that hover and any armed tracker match the place of the press and not
    // the last place the pointer was seen.
    if (!state.buttonDown) {
        onSketchMouseMove(flags, point);
    }
    // The button still counts as down when an earlier release did not arrive. That gesture is
    // ended here before the new one starts, or its mode would swallow the press.
    if (state.buttonDown) {
        onSketchMouseUp(flags, point);
    }
    state.buttonDown = true;
    resetPressRecord();
    state.trackSketch = currentSketch();
    // Without the memory reserve no gesture starts; buttonDown is cleared so the coming release
    // does nothing.
    if (!memoryReserveReady()) {
        alertError(100, 0);
        state.buttonDown = false;
        return;
    }
    state.previousWarning = state.pendingWarning;
    state.pendingWarning = 0;
    state.lastPoint = point;
    // Alt scrolls whatever the tool. The interrupted mode, such as an armed tracker, waits in
    // savedMode and comes back when the scroll ends.
    if (flags & pointer_flag::Alt) {
        state.savedMode = state.trackingMode;
        state.pressPoint = point;
        state.trackingMode = kTrackScroll;
        setPointerShape(kScrollShape);
    } else if (flags & pointer_flag::Right) {
        rightButtonPress(flags, point);
    } else if (state.trackingMode == kTrackArmed) {
        // The hint for the shape is shown only when the tracker put up no prompt of its own, which
        // would leave the change count different, and only for shapes below
        // kFirstShapeWithoutHint.
        const std::uint32_t prompts = promptChangeCount();
        int shape = pointerShape();
        if (state.trackCallback != nullptr &&
            state.trackCallback(point, flags, kTrackerPress, &state.trackData, &shape) != 0) {
            state.trackingMode = kTrackFollowing;
            setPointerShape(shape);
            if (promptChangeCount() == prompts && shape < kFirstShapeWithoutHint) {
                showStatusHint(shape);
            }
        } else {
            dropTracker(state);
        }
        // Forgetting the last point lets the next move through even if the pointer has not left
        // this spot.
        state.lastPoint = kNoPointerPoint;
    } else if (isTextEditActive() && interactServices().textEditPress) {
        interactServices().textEditPress(flags, point);
    } else {
        pressByTool(flags, point);
    }
    refreshViewsIfDirty();
}

void onSketchMouseMove(int flags, Point16 point) {
    PointerTrackState& state = pointerState();
    Sketch* sketch = currentSketch();
    // A move is dropped as a repeat when flags, point, tool and motion tick all equal those of the
    // last one. The extra test on lastPoint is what lets other code force the next move through,
    // by setting kNoPointerPoint.
    const MoveCheck check{flags, point, currentToolId(), motionSteps(sketch)};
    if (check.flags == state.moveCheck.flags && check.point == state.moveCheck.point &&
        check.tool == state.moveCheck.tool && check.motionSteps == state.moveCheck.motionSteps &&
        state.lastPoint == point) {
        return;
    }
    state.moveCheck = check;
    state.lastPoint = point;
    // An armed tracker only waits for a press, so it shares the hover update with the idle mode.
    // With the button down and no gesture running, a move does nothing.
    if (state.trackingMode != kTrackIdle && state.trackingMode != kTrackArmed) {
        trackPointerMove(flags, point);
    } else if (!state.buttonDown) {
        updatePointerHover(flags);
    }
}

void onSketchMouseUp(int flags, Point16 point) {
    PointerTrackState& state = pointerState();
    if (!state.buttonDown) {
        return;
    }
    state.buttonDown = false;
    state.lastPoint = point;
    endPointerTracking(flags, point, true);
    // Cleared after the tracking has ended, so the callbacks run by endPointerTracking still find
    // the flag as the press left it.
    state.suppressReleaseToggle = false;
    requestRedraw();
    updatePointerHover(flags);
}

// Ends the mode found at entry. Most modes fall through to the reset at the bottom; idle, a tool
// and a released scroll return early and keep the mode they have or restore.
void endPointerTracking(int flags, Point16 point, bool released) {
    const InteractServices& services = interactServices();
    PointerTrackState& state = pointerState();
    const int mode = state.trackingMode;
    switch (mode) {
        case kTrackIdle:
            state.toolClickPending = false;
            return;
        case kTrackLabel:
            endLabelDrag(point);
            break;
        case kTrackScroll:
            trackPointerMove(0, point);
            // A release goes back to the mode the scroll interrupted and leaves it running. A
            // cancel has to end that mode too, so the function calls itself once the mode is
            // restored: with savedMode armed, the inner call sends kTrackerEnd.
            state.trackingMode = state.savedMode;
            state.savedMode = kTrackIdle;
            if (released) {
                clearStatusPrompt(0);
                updatePointerHover(flags);
                state.lastPoint = kNoPointerPoint;
                return;
            }
            endPointerTracking(0, point, false);
            break;
        case kTrackArmed:
        case kTrackFollowing: {
            int shape = pointerShape();
            if (state.trackCallback != nullptr) {
                // Only a real release of a following tracker is sent as kTrackerRelease. An armed
                // tracker has had no press, so it gets kTrackerEnd, as does a cancelled one.
                state.trackCallback(point, flags,
                                    mode == kTrackFollowing && released ? kTrackerRelease
                                                                        : kTrackerEnd,
                                    &state.trackData, &shape);
            }
            state.trackCallback = nullptr;
            state.trackData = nullptr;
            break;
        }
        case kTrackTool:
            // A tool stays in kTrackTool between clicks, hence the return without a reset to idle.
            // The polygon tools get no toolClick from the release.
            if (!isPolygonTool(currentToolId()) && released && services.toolClick) {
                services.toolClick(flags, point);
            }
            state.toolClickPending = false;
            return;
        case kTrackCaptionPressed:
        case kTrackCaptionFrame:
            if (services.captionFrameRelease) {
                services.captionFrameRelease(flags, point, released);
            }
            break;
        case kTrackInformation:
            if (services.informationRelease) {
                services.informationRelease(flags, point, released);
            }
            break;
        case kTrackMarquee:
            endMarquee();
            break;
        default:
            break;
    }
    state.trackingMode = kTrackIdle;
    state.trackedObject = nullptr;
}

void onSketchDoubleClick(int flags, Point16 point) {
    const InteractServices& services = interactServices();
    PointerTrackState& state = pointerState();
    state.pendingWarning = 0;
    // The double click stands for a press, so its release must find the button down.
    state.buttonDown = true;
    const PressRecord& record = state.pressRecord;
    const int tool = currentToolId();
    bool done = false;
    // The first click counts only if it was made in this sketch with this tool; otherwise the
    // second is treated as a press.
    if (record.sketch == currentSketch() && record.tool == tool) {
        if (tool == tool::Text) {
            if (services.textToolPress) {
                services.textToolPress(point, true);
            }
            done = true;
        } else if (pressObjectStillHit(point)) {
            if (isArrowTool(tool) && state.trackingMode == kTrackIdle) {
                done = arrowDoubleClick(flags, point);
            } else if (tool == tool::Point && record.object->kind == kind::Point) {
                // The point is marked but done stays false, so the Point tool still receives the
                // press below.
                markOnDoubleClick(record.object, kMarkCentre, genus::Point);
            }
        } else if (state.trackingMode == kTrackTool && services.toolDoubleClick &&
                   services.toolDoubleClick(flags, point)) {
            done = true;
        } else if (isArrowTool(tool) && globalPreferences().doubleClickDeselects) {
            deselectAll();
            done = true;
        } else if (isConstructionTool(tool)) {
            state.toolClickPending = true;
            done = true;
        }
    }
    if (!done) {
        state.lastPoint = point;
        // Cleared so that onSketchMouseDown doesn't take this press for one whose release was
        // lost.
        state.buttonDown = false;
        onSketchMouseDown(flags | pointer_flag::DoubleClick, point);
    }
    // Empties the object fields, so a further double click can't act on the same record and
    // pathPressPlace returns false until a new press fills it.
    resetPressRecord();
}

int endTrackingCallback(TrackerCallback callback) {
    PointerTrackState& state = pointerState();
    // In another mode, or when a different tracker is in use, nothing is touched and the mode is
    // returned. The result is therefore a callback's answer only if the caller knows its tracker
    // was active.
    if ((state.trackingMode != kTrackArmed && state.trackingMode != kTrackFollowing) ||
        (callback != nullptr && state.trackCallback != callback)) {
        return state.trackingMode;
    }
    int result = 0;
    int shape = 0;
    if (state.trackCallback != nullptr) {
        result = state.trackCallback(state.lastPoint, 0, kTrackerEnd, &state.trackData, &shape);
    }
    dropTracker(state);
    state.trackedObject = nullptr;
    setPointerShape(0);
    state.lastPoint = kNoPointerPoint;
    return result;
}

void cancelMouseTracking() {
    PointerTrackState& state = pointerState();
    switch (state.trackingMode) {
        case kTrackArmed:
        case kTrackFollowing:
            endTrackingCallback(nullptr);
            break;
        // Handled here because endPointerTracking keeps kTrackTool in place; a cancel must stop
        // the tool and go idle.
        case kTrackTool:
            if (const auto stop = interactServices().stopTool) {
                stop();
            }
            state.trackingMode = kTrackIdle;
            break;
        // A drop outlives this cancel; stopPointerActivity ends it through endDropTracking.
        case kTrackDrop:
            break;
        case kTrackIdle:
            break;
        default:
            endPointerTracking(0, kCancelPoint, false);
            break;
    }
    state.buttonDown = false;
}

void stopPointerActivity(Sketch* sketch) {
    PointerTrackState& state = pointerState();
    // Tracking that belongs to another sketch is left alone. A null on either side matches, so a
    // null argument stops the activity whatever its sketch.
    if (state.trackSketch != nullptr && sketch != nullptr && state.trackSketch != sketch) {
        return;
    }
    // Ended first, since cancelMouseTracking passes over a drop.
    if (state.trackingMode == kTrackDrop && (sketch == nullptr || dropSketch() == sketch)) {
        endDropTracking();
    }
    const ConstructionInProgress& construction = interactState().construction;
    if (construction.active && (sketch == nullptr || construction.sketch == sketch)) {
        endToolSession(true, true, false);
    }
    cancelMouseTracking();
    // What remains may point to the sketch or its objects, so it is forgotten even when no gesture
    // was running.
    state.trackSketch = nullptr;
    state.hoverPrompt = HoverPrompt{};
    state.pressRecord = PressRecord{};
    state.lastPoint = kNoPointerPoint;
    forgetPressCreatedPoint(sketch);
}

// Ends only what waits with no gesture under way. A marquee or a drag in progress is kept and
// gives 0, so the caller must hold its command back; with no front sketch the answer is 1.
int settlePointerForCommand() {
    PointerTrackState& state = pointerState();
    if (frontSketch() == nullptr) {
        return 1;
    }
    if (state.trackingMode == kTrackArmed) {
        endTrackingCallback(nullptr);
    } else if (state.trackingMode == kTrackTool && !state.buttonDown) {
        if (const auto stop = interactServices().stopTool) {
            stop();
        }
        state.trackingMode = kTrackIdle;
    }
    return state.trackingMode == kTrackIdle ? 1 : 0;
}

}  // namespace trellion
