/*
 * Keeps the command state in one static record and hands out references to it or to its parts,
 * which stay good across a reset because the reset assigns into the same object.
 */
#include "commands/commands_state.h"

#include "core/hooks/hook_tables.h"
#include "core/tasks/task_list.h"

namespace trellion {

namespace {
CommandsState state;
}  // namespace

CommandsState& commandsState() {
    return state;
}
TRELLION_HOOK_TABLE(ConstructionProgramServices, commandsState().undo.programs)
TRELLION_HOOK_TABLE(MenuState, commandsState().menus)

void resetCommandsState() {
    // The task list refers to records inside this state, so an active one is unlinked before the
    // assignment below overwrites it.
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
TRELLION_HOOK_TABLE(EditServices, editServices())

CommandServices& commandServices() {
    return state.services;
}
TRELLION_HOOK_TABLE(CommandServices, commandServices())

}  // namespace trellion
