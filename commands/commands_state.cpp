#include "commands/commands_state.h"

#include "core/task_list.h"

namespace trellion {

namespace {
CommandsState state;
}  // namespace

CommandsState& commandsState() {
    return state;
}

void resetCommandsState() {
    if (state.refreshTask.active != 0) {
        unlinkTask(&state.refreshTask);
    }
    if (state.undo.run.active != 0) {
        unlinkTask(&state.undo.run);
    }
    if (state.locusCheck.active != 0) {
        unlinkTask(&state.locusCheck);
    }
    if (state.blink.active != 0) {
        unlinkTask(&state.blink);
    }
    state = CommandsState{};
}

void setMenuHost(MenuHost* host) {
    state.menuHost = host;
}

EditServices& editServices() {
    return state.edit;
}

CommandServices& commandServices() {
    return state.services;
}

}  // namespace trellion
