// The motion commands of the menus: Animate, Pause/Resume, the speed
// commands and Stop Animation, on the current sketch.
#include "actions/motions/motion_list.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/motion_starts.h"
#include "commands/command_entries.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/handlers/handler_services.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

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
    changeMotionSpeed((argument & 1) != 0, faster ? kFasterFactor : kSlowerFactor, true);
    invalidateCommandGroup(8);
    return 0;
}

// Bit 1: only the motions of the selection; bit 0: select what stopped.
std::int32_t stopAnimationCommand(std::int32_t argument) {
    if (currentSketch() != nullptr) {
        stopMotions(argument & (kStopSelectTargets | kStopSelectionOnly));
    }
    return 0;
}

}  // namespace trellion
