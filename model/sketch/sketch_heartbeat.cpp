/*
 * Runs the periodic tick of each sketch and slows the background ones when ticks come late.
 * Starting links the sketch's own heartbeat record into the task list; each tick then runs the
 * service steps, sets its next deadline and returns nonzero while there is work left. Lateness
 * travels through two variables shared by all sketches: adaptHeartbeatDelay clears gLate, runs the
 * due tasks, whose ticks may set it, and then adjusts gExtraDelay, which later ticks add to their
 * period.
 */
#include "model/sketch/sketch_heartbeat.h"

#include <algorithm>

#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"
#include "model/sketch/current_sketch.h"
#include "model/geometry/rect16_ops.h"
#include "model/model_services.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"

namespace trellion {

namespace {
std::int32_t gExtraDelay = 0;
bool gLate = false;


int runStep(int (*step)(Sketch*), Sketch* sketch) {
    // A service that is not set counts as a step with nothing left to do.
    return step ? step(sketch) : 0;
}

// Traces fade every (17 - setting) / 2 passes, at least every other pass.
bool fadeTracesIfDue(Sketch* sketch) {
    const SketchPreferences* prefs = sketchPrefs();
    const std::int32_t setting = prefs ? prefs->traceFade : 0;
    if (setting <= 0 || rectIsEmpty(sketch->traceBounds)) {
        return false;
    }
    SketchHeartbeat& beat = sketch->heartbeat;
    // The test sees the value before the decrement. Setting 15 reloads 1: the next tick finds 1
    // and only counts down, the one after finds 0 and fades.
    if (beat.traceFadeCountdown-- < 1) {
        if (modelServices().fadeTraces) {
            modelServices().fadeTraces(sketch);
        }
        beat.traceFadeCountdown = std::max((17 - setting) / 2, 1);
    }
    // True on the ticks between fades as well, so the heartbeat keeps running while traces remain.
    return true;
}
}  // namespace

void startSketchHeartbeat(Sketch* sketch) {
    SketchHeartbeat& beat = sketch->heartbeat;
    // The record must not be linked twice, so a second start does nothing.
    if (beat.active) {
        return;
    }
    addTimedTask(&beat, sketchHeartbeat, 0, kHeartbeatPeriodMs);
    beat.latenessDeadline = deadlineAfter(kHeartbeatLatenessMs);
}

std::int32_t sketchHeartbeat(TaskRecord* task, std::int32_t) {
    Sketch* sketch = task ? static_cast<SketchHeartbeat*>(task)->owner : currentSketch();
    if (!sketch) {
        return 0;
    }
    SketchHeartbeat& beat = sketch->heartbeat;
    const ModelServices& services = modelServices();
    CurrentSketchScope scope(sketch);

    ++beat.tickCount;
    // Must be tested before the deadline is renewed below, or a late tick would go unnoticed.
    if (deadlinePassed(beat.latenessDeadline)) {
        gLate = true;
    }
    std::int32_t period = kHeartbeatPeriodMs;
    if (globalPreferences().slowBackgroundSketches && sketch != frontSketch()) {
        // Only the next deadline moves: an extra delay of 60 puts it 93 ms ahead, while the
        // interval stays at 33.
        period += gExtraDelay;
    }
    beat.interval = kHeartbeatPeriodMs;
    beat.deadline = deadlineAfter(period);
    beat.latenessDeadline = deadlineAfter(kHeartbeatLatenessMs);

    int result = runStep(services.runMotionTick, sketch);
    // From here on a step can only raise the result to 1, so work reported by one step is not lost
    // when a later one has none.
    if (fadeTracesIfDue(sketch)) {
        result = 1;
    }
    if (sketch->activeTextEdit) {
        runStep(services.blinkCaret, sketch);
        result = 1;
    }
    if (sketch->buttonTimers) {
        runStep(services.runButtonTimers, sketch);
        result = 1;
    }
    if (sketch->balloons && runStep(services.stepBalloonFade, sketch)) {
        result = 1;
    }
    if (runStep(services.trackDrop, sketch)) {
        result = 1;
    }
    if (beat.fadeGroups && runStep(services.runFadeGroups, sketch)) {
        result = 1;
    }
    if (services.isViewSketch && services.isViewSketch(sketch) && services.requestViewRedraw) {
        services.requestViewRedraw(sketch, sketch != frontSketch());
    }
    return result;
}

std::int32_t adaptHeartbeatDelay() {
    // Cleared before the pass, so the flag tells only of ticks run within it.
    gLate = false;
    const std::int32_t remaining = runDueTasks();
    if (gLate) {
        // The ceiling is tested before the step: 240 is still below 250 and becomes 270, where it
        // stays until a pass on time lowers it to 255.
        if (gExtraDelay < kHeartbeatDelayCeilingMs) {
            gExtraDelay += kHeartbeatDelayStepUpMs;
        }
    } else {
        gExtraDelay = std::max(gExtraDelay - kHeartbeatDelayStepDownMs, 0);
    }
    return remaining;
}

void stopSketchActivity(Sketch* sketch) {
    const ModelServices& services = modelServices();
    // Must come before the scope below makes this sketch current, or the test would hold for every
    // sketch.
    if (sketch == currentSketch()) {
        if (services.stopSoundButtons) {
            services.stopSoundButtons(sketch);
        }
        if (services.stopPointerActivity) {
            services.stopPointerActivity(sketch);
        }
    }
    CurrentSketchScope scope(sketch);
    if (sketch->heartbeat.active) {
        if (services.stopAllMotions) {
            services.stopAllMotions(sketch);
        }
        if (sketch == frontSketch()) {
            if (services.invalidateDocumentViews) {
                services.invalidateDocumentViews(sketch);
            }
            if (services.markCommandGroupsDirty) {
                services.markCommandGroupsDirty(kTraceCommandGroup);
            }
        }
        unlinkTask(&sketch->heartbeat);
    }
    // Outside the block above, so balloons close even when the heartbeat was not running.
    if (services.closeAllBalloons) {
        services.closeAllBalloons(sketch, true);
    }
}

std::int32_t heartbeatExtraDelay() {
    return gExtraDelay;
}

void resetHeartbeatDelay() {
    gExtraDelay = 0;
    gLate = false;
}

}  // namespace trellion
