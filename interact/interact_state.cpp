#include "interact/interact_state.h"

#include "core/hooks/hook_tables.h"

namespace trellion {

namespace {
InteractState gState;
InteractServices gServices;
}  // namespace

InteractState& interactState() {
    return gState;
}

PointerTrackState& pointerState() {
    return gState.pointer;
}
TRELLION_HOOK_TABLE(PointerTrackState, pointerState())

void resetInteractState() {
    // Tasks and overlays of the old record leave their lists first (only
    // when linked: the list may hold records that are gone by now).
    TaskRecord* const tasks[] = {&gState.keys.nudge, &gState.keys.stack};
    for (TaskRecord* task : tasks) {
        if (task->active != 0) {
            unlinkTask(task);
        }
    }
    if (gState.text.frameLinked) {
        removeOverlayListener(&gState.text.frameOverlay);
    }
    gState = InteractState{};
}

InteractServices& interactServices() {
    return gServices;
}
TRELLION_HOOK_TABLE(InteractServices, interactServices())

void resetInteractServices() {
    gServices = InteractServices{};
}

}  // namespace trellion
