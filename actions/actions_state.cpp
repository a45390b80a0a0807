/*
 * Keeps the actions layer's shared state in one record and hands out references to it, so a change
 * made by one caller is seen by the rest.
 */
#include "actions/actions_state.h"

#include "core/hooks/hook_tables.h"
#include "model/model_services.h"

namespace trellion {

namespace {
ActionsState gState;
}

ActionsState& actionsState() {
    return gState;
}
TRELLION_HOOK_TABLE(ActionsState, actionsState())

void resetActionsState() {
    gState = ActionsState{};
}

// Asking about a sketch without an entry adds an empty one.
SketchMotions& sketchMotions(const Sketch* sketch) {
    return gState.sketches[sketch];
}

void forgetSketchMotions(const Sketch* sketch) {
    const auto found = gState.sketches.find(sketch);
    if (found != gState.sketches.end() && found->second.first == nullptr) {
        gState.sketches.erase(found);
    }
}

void refreshCommandGroups(std::uint32_t mask) {
    if (auto dirty = modelServices().markCommandGroupsDirty) {
        dirty(mask);
    }
}

}  // namespace trellion
