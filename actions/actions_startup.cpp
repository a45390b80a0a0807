#include "actions/actions_startup.h"

#include "actions/actions_state.h"
#include "actions/buttons/buttons_startup.h"
#include "actions/fades/fade_group.h"
#include "actions/fades/reference_reveal.h"
#include "actions/markers/angle_marker_kind.h"
#include "actions/marks/locus_sampling.h"
#include "actions/marks/snapping.h"
#include "actions/motions/motion_list.h"
#include "actions/motions/sketch_motions.h"
#include "actions/motions/stopped_motions.h"
#include "actions/pictures/images/builtin_bitmaps.h"
#include "actions/pictures/pictures_startup.h"
#include "actions/sound/pulse_sound_sink.h"
#include "actions/sound/wave_out.h"
#include "compute/sampling/sample_runs/locus_sampling.h"
#include "mathtext/layout/batch_measuring.h"
#include "model/drag/drag_motion_hooks.h"
#include "model/drag/tracked_drag.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/take_back_hold.h"

namespace trellion {

namespace {

// The values a tick rewrites in captions are measured together, in one open
// measuring drawing.
int measuredMotionTick(Sketch* sketch) {
    BatchMeasuring measuring;
    const bool moving = sketch != nullptr && sketchMotions(sketch).first != nullptr;
    if (moving) {
        checkMotionStartUndo(sketch);
    }
    // Through the tick: motions that end in it may still be taken back.
    const TakeBackHold tick(moving ? sketch : nullptr);
    const int result = runMotionTick(sketch);
    // Escape during the tick's work stops the motions and takes back their
    // start; a drag whose step the work was took itself back.
    if (moving && stopMotionsOfStoppedWork(sketch)) {
        return isTrackedDragActive() ? result : 0;
    }
    return result;
}

// Stopping a sketch ends its motions, its pulses and its pointer drag.
void stopSketchMotions(Sketch* sketch) {
    if (sketch == nullptr) {
        return;
    }
    CurrentSketchScope scope(sketch);
    stopMotions(0);
    endSketchPulses(sketch);
    if (trackedDragSketch() == sketch) {
        endTrackedDrag();
    }
    forgetSketchMotions(sketch);
}

void holdDragMotions(const DragPlan& plan) {
    holdMotionsOfDrag(plan);
}

void beginSnapping(const GObj* dragged) {
    actionsState().snapCandidates = collectSnapCandidates(dragged);
}

bool snapOffset(const GObj* dragged, double* dx, double* dy) {
    return snapDraggedObject(dragged, actionsState().snapCandidates, dx, dy);
}

void endSnapping() {
    actionsState().snapCandidates.clear();
}

// Text-like objects keep to the pointer on the screen: beyond the sketch
// step every drag step gives them, they move by what the view's zoom adds
// to it.
bool screenMoveDisplacement(double* dx, double* dy) {
    const Sketch* sketch = trackedDragSketch();
    double x = 0;
    double y = 0;
    if (sketch == nullptr || !trackedDragTranslation(&x, &y)) {
        return false;
    }
    const double extra = (sketch->zoom > 0 ? sketch->zoom : 1.0) - 1.0;
    if (extra == 0 || (x == 0 && y == 0)) {
        return false;
    }
    *dx = x * extra;
    *dy = y * extra;
    return true;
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
    services.updateMotionModeFlags = syncMotionModeFlags;
    services.screenMoveDisplacement = screenMoveDisplacement;
    // A locus whose samples survive its driver moving along its path stays
    // out of the per-tick chain.
    setLocusSamplingReader(samplingStateOf);
    setDragMotionHooks({.holdMotionsOfDrag = holdDragMotions,
                        .resumeHeldMotions = resumeHeldMotions,
                        .beginSnapping = beginSnapping,
                        .snapOffset = snapOffset,
                        .endSnapping = endSnapping});
    setSoundSinkOpener(openPulseSoundSink);
    installButtons();
    installAngleMarkerKind();
    installPictures();
    installFadeGroups();
    installReferenceReveal();
}

void shutDownActions() {
    finishReferenceReveal();
    closePooledWaveDevices();
    setDragMotionHooks({});
    releaseBuiltinBitmaps();
    resetActionsState();
}

}  // namespace trellion
