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
    // Overlays of the old record leave their list first; its tasks leave
    // theirs as the fresh record is assigned.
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
