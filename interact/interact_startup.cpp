#include "interact/interact_startup.h"
#include "interact/pointer/drop_tracking.h"

#include "actions/actions_state.h"
#include "actions/pictures/placement/picture_handle_drag.h"
#include "actions/pictures/picture_kind.h"
#include "interact/active_modes.h"
#include "interact/balloons/information_tool.h"
#include "interact/trackers/button_tracking.h"
#include "interact/keyboard/caption_stacking.h"
#include "interact/toolbox/current_tool.h"
#include "interact/construction/duplicate_constructions.h"
#include "interact/pointer/hit_test.h"
#include "interact/interact_state.h"
#include "interact/marker_tool/marker_tool.h"
#include "interact/keyboard/nudge.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/construction/tool_construction.h"
#include "interact/tools/tool_playback.h"
#include "interact/tools/tool_records.h"
#include "interact/toolbox/text_tool.h"
#include "interact/trackers/value_tracker.h"
#include "compute/compute_services.h"
#include "mathtext/mathtext_state.h"
#include "model/model_services.h"

namespace trellion {

namespace {
// A sketch that stops takes its pointer activity, nudge and glide with it.
void stopSketchInteraction(Sketch* sketch) {
    stopPointerActivity(sketch);
    endNudge(sketch);
    abandonStackingCaptions(sketch);
}

// The pointer is taken as unknown, so the move at the same place is not
// passed over as a repeat.
void repeatPointerMove() {
    PointerTrackState& state = pointerState();
    const MoveCheck last = state.moveCheck;
    if (last.point == kNoPointerPoint) {
        return;
    }
    state.lastPoint = kNoPointerPoint;
    state.moveCheck = MoveCheck{};
    onSketchMouseMove(last.flags, last.point);
}
// What an image dropped at the point lands on: the topmost object there that
// shows a picture's pixels (its opaque pixels are what is hit), as the
// picture it stands for.
GObj* pictureObjectAt(Point16 point) {
    PickFilter pictures;
    pictures.accept = [](GObj* obj, Point16, void*) {
        return resolvePictureObject(obj) != nullptr ? 1 : 0;
    };
    GObj* hit = hitTestSketch(point, nullptr, false, nullptr, &pictures);
    return hit != nullptr ? resolvePictureObject(hit) : nullptr;
}
}  // namespace

void startUpInteraction() {
    resetInteractState();
    resetInteractServices();
    modelServices().stopPointerActivity = stopSketchInteraction;
    modelServices().noteCreatedObjects = findDuplicateConstructions;
    // The heartbeat follows a drag from another program while it lasts.
    modelServices().trackDrop = [](Sketch*) {
        if (pointerState().trackingMode != kTrackDrop) return 0;
        GObj* target = nullptr;
        return retrackDrop(&target);
    };
    installToolConstruction();
    installToolPlayback();
    // The Text tool and its caption frames.
    installTextToolServices();
    installButtonInteraction();
    installMarkerTool();
    installActiveModes();
    setPictureDragHooks({.arrowTransform = arrowToolTransform, .repeatMove = repeatPointerMove});
    interactServices().pictureObjectAt = pictureObjectAt;
    interactServices().extraPickMargin = penPickMargin;
    installInformationTool();
    installToolRecordServices();
    ComputeServices compute = computeServices();
    compute.newValueTracker = newValueTracker;
    setComputeServices(compute);
    // A marquee selects again while motions move what it covers.
    interactServices().motionsActive = [] {
        return (actionsState().activeModes & kActiveMotionsRunning) != 0;
    };
}

void shutDownInteraction() {
    setPictureDragHooks({});
    mathTextState().inPlaceEditServices.editEnded = nullptr;
    ComputeServices compute = computeServices();
    compute.newValueTracker = nullptr;
    setComputeServices(compute);
    resetInteractState();
    resetInteractServices();
}

}  // namespace trellion
