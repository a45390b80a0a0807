#include "interact/interact_state.h"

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

void resetInteractState() {
    gState = InteractState{};
}

InteractServices& interactServices() {
    return gServices;
}

void resetInteractServices() {
    gServices = InteractServices{};
}

}  // namespace trellion
