// The motion commands of the menus (Animate, Pause/Resume, the speed
// commands, Stop Animation and Stop All Sketches) and of the Motion
// Controller bar.
#include "actions/motions/motion_controller.h"
#include "actions/motions/motion_list.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/motion_starts.h"
#include "commands/rows/command_entries.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/handlers/handler_services.h"
#include "actions/actions_state.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

// The result is 0 whether or not a motion started. The controller bar is shown only when
// animateSelection reports success and the shell has installed setMotionControllerVisible.
std::int32_t animateCommand(std::int32_t) {
    if (currentSketch() == nullptr) {
        return 0;
    }
    if (animateSelection()) {
        if (const auto show = commandHandlerServices().setMotionControllerVisible) {
            show(true);
        }
    }
    return 0;
}

// Argument 0 pauses, 1 resumes.
std::int32_t pauseResumeCommand(std::int32_t) {
    if (currentSketch() != nullptr) {
        togglePauseMotions();
    }
    return 0;
}

// Bit 0: only the motions of the selection; bit 1: faster.
std::int32_t changeSpeedCommand(std::int32_t argument) {
    if (currentSketch() == nullptr) {
        return 0;
    }
    const bool faster = (argument & 2) != 0;
    // Argument 3 speeds up the selection's motions alone, and 0 slows down motions without regard
    // to the selection. The last parameter is true here because the value is a factor;
    // motionBarSetRate passes false with a rate.
    changeMotionSpeed((argument & 1) != 0, faster ? kFasterFactor : kSlowerFactor, true);
    invalidateCommandGroup(8);
    return 0;
}

// Bit 1: only the motions of the selection; bit 0: select what stopped.
std::int32_t stopAnimationCommand(std::int32_t argument) {
    if (currentSketch() != nullptr) {
        // The mask drops every other bit of the menu argument before it reaches stopMotions.
        stopMotions(argument & (kStopSelectTargets | kStopSelectionOnly));
    }
    return 0;
}

// Needs no current sketch, unlike the other menu commands here, since it is not limited to one.
std::int32_t stopAllSketchesCommand(std::int32_t) {
    stopMotionsEverywhere();
    return 0;
}

namespace {

// The head of the selection chain can be null or kUnlinked, and both mean that nothing is
// selected.
bool hasSelection(const Sketch* sketch) {
    return sketch->firstSelected != nullptr && sketch->firstSelected != kUnlinked;
}

}  // namespace

void motionBarSetRate(double rate) {
    Sketch* front = frontSketch();
    if (front == nullptr) {
        return;
    }
    // The bar works on the front sketch, while the motion functions work on the current one, so
    // the front sketch is made current until the scope ends.
    CurrentSketchScope scope(front);
    changeMotionSpeed(hasSelection(front), rate, false);
}

void motionBarCommand(int command) {
    Sketch* front = frontSketch();
    if (front == nullptr) {
        return;
    }
    CurrentSketchScope scope(front);
    const bool selection = hasSelection(front);
    switch (command) {
        case motion_bar::Play:
            // Paused motions are resumed first; animateCommand then runs in either case, so Play
            // also animates the selection.
            if (sketchMotions(front).paused) {
                togglePauseMotions();
            }
            animateCommand(0);
            break;
        case motion_bar::Stop:
            // With a selection only its motions stop and the selection stays the limit; without
            // one the stop is unrestricted and what stopped becomes selected.
            stopMotions(selection ? kStopSelectionOnly : kStopSelectTargets);
            break;
        case motion_bar::Pause:
            togglePauseMotions();
            break;
        case motion_bar::Faster:
        case motion_bar::Slower:
            // Packs the choice into the menu command's bits: Faster with a selection gives 1 | 2 =
            // 3, Slower without one gives 0.
            changeSpeedCommand((selection ? 1 : 0) | (command == motion_bar::Faster ? 2 : 0));
            break;
        case motion_bar::Reverse:
            reverseMotions(selection);
            break;
        default:
            break;
    }
}

}  // namespace trellion
