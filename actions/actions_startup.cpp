#include "actions/actions_startup.h"

#include "actions/actions_state.h"
#include "actions/motions/motion_list.h"
#include "mathtext/layout/batch_measuring.h"
#include "model/drag/drag_motion_hooks.h"
#include "model/drag/tracked_drag.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// The values a tick rewrites in captions are measured together, in one open
// measuring drawing.
int measuredMotionTick(Sketch* sketch) {
    BatchMeasuring measuring;
    return runMotionTick(sketch);
}

// Stopping a sketch ends its motions and its pointer drag.
void stopSketchMotions(Sketch* sketch) {
    if (sketch == nullptr) {
        return;
    }
    CurrentSketchScope scope(sketch);
    stopMotions(0);
    if (trackedDragSketch() == sketch) {
        endTrackedDrag();
    }
    forgetSketchMotions(sketch);
}

void stopObjectMotions(GObj* obj) {
    stopMotionsOfObject(obj, true, true);
}

void holdDragMotions(const DragPlan& plan) {
    holdMotionsOfDrag(plan);
}

}  // namespace

void syncMotionModeFlags() {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || sketch != frontSketch()) {
        return;
    }
    ActionsState& state = actionsState();
    const bool running = sketchHasMotions(sketch);
    std::uint32_t modes = state.activeModes & ~(kActiveMotionsRunning | kActiveMotionsPaused);
    if (running) {
        modes |= kActiveMotionsRunning;
        if (sketchMotions(sketch).paused) {
            modes |= kActiveMotionsPaused;
        }
    }
    if (modes != state.activeModes) {
        state.activeModes = modes;
        refreshCommandGroups(kMotionCommandGroups);
    }
}

void startUpActions() {
    resetActionsState();
    ModelServices& services = modelServices();
    services.runMotionTick = measuredMotionTick;
    services.stopAllMotions = stopSketchMotions;
    services.stopObjectActivity = stopObjectMotions;
    services.updateMotionModeFlags = syncMotionModeFlags;
    setDragMotionHooks({.holdMotionsOfDrag = holdDragMotions, .resumeHeldMotions = resumeHeldMotions});
}

void shutDownActions() {
    setDragMotionHooks({});
    resetActionsState();
}

}  // namespace trellion
