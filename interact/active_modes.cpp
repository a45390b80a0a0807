/*
 * Works out which modes are on and ends them, one at a time or as a group. The mask is put
 * together on request from the stored bits and the live state of two owners, and both ending
 * functions consult it before they act. endActiveModesExcept passes each unwanted bit to
 * endActiveMode, which hands the work to the code that owns the mode. Other layers reach these
 * functions through the services tables, once installActiveModes has filled them.
 */
#include "interact/active_modes.h"

#include "actions/actions_state.h"
#include "actions/motions/motion_list.h"
#include "interact/construction/tool_construction.h"
#include "interact/interact_services.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

std::uint32_t currentActiveModes() {
    std::uint32_t modes = actionsState().activeModes;
    if (interactState().construction.active) {
        modes |= active_mode::ToolAction;
    }
    if (isTextEditActive()) {
        modes |= active_mode::TextEdit;
    }
    return modes;
}

void endActiveMode(std::uint32_t bit) {
    // A mode that is not on has nothing to end (a tool change asks for each).
    if ((currentActiveModes() & bit) == 0) {
        return;
    }
    CurrentSketchScope scope(frontSketch());
    ActionsState& state = actionsState();
    // Takes exactly one bit: a mask of two gets past the check above when either is on, but
    // matches no case and ends nothing.
    switch (bit) {
        case active_mode::ToolAction:
            endToolSession(true, true, false);
            break;
        case active_mode::MotionsRunning:
            // The last motion freed clears bits 2 and 4.
            stopMotions(0);
            break;
        case active_mode::MotionsPaused:
            // The call is a toggle, so a paused bit without the running bit is left as it is.
            if ((state.activeModes & active_mode::MotionsRunning) != 0) {
                togglePauseMotions();
            }
            break;
        case active_mode::TextEdit:
            commitInPlaceEdit();
            break;
        case active_mode::Balloons:
            if (const auto close = modelServices().closeAllBalloons) {
                close(currentSketch(), false);
            }
            // Cleared here too, as the bit would otherwise stay on when no close entry is
            // installed.
            state.activeModes &= ~active_mode::Balloons;
            break;
        case active_mode::MarkerStroke:
            cancelMouseTracking();
            if (const auto finish = interactServices().finishFreehandStroke) {
                finish();
            }
            state.activeModes &= ~active_mode::MarkerStroke;
            break;
        default:
            break;
    }
}

void endActiveModesExcept(std::uint32_t keep) {
    bool ended = false;
    for (const std::uint32_t bit : active_mode::kEndingOrder) {
        // Ending one mode can clear another: ending the running motions also clears the paused
        // bit, which is then skipped.
        const std::uint32_t modes = currentActiveModes();
        if (modes == 0) {
            break;
        }
        if ((modes & bit) != 0 && (keep & bit) == 0) {
            endActiveMode(bit);
            ended = true;
        }
    }
    if (ended && frontSketch() == nullptr) {
        if (const auto redraw = modelServices().requestViewRedraw) {
            CurrentSketchScope scope(nullptr);
            redraw(nullptr, false);
        }
    }
}

void installActiveModes() {
    modelServices().endActiveModesExcept = [](std::int32_t keep) {
        endActiveModesExcept(static_cast<std::uint32_t>(keep));
    };
    InteractServices& services = interactServices();
    // Copies the entry just set, so it must follow that assignment; both tables then call the same
    // function.
    services.endActiveModesExcept = modelServices().endActiveModesExcept;
    services.endActiveMode = [](int bit) { endActiveMode(static_cast<std::uint32_t>(bit)); };
}

}  // namespace trellion
