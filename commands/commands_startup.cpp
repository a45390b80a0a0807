#include "commands/commands_startup.h"

#include "commands/command_entries.h"
#include "commands/commands_state.h"
#include "commands/undo_list.h"
#include "document/engine_startup.h"
#include "model/model_services.h"

namespace trellion {

void registerCommandLayer() {
    setUpperLayerEntries({.startUp = startUpCommands, .shutDown = shutDownCommands});
}

int startUpEngineWithCommands() {
    registerCommandLayer();
    return startUpEngine();
}

void startUpCommands() {
    resetCommandsState();
    CommandsState& state = commandsState();
    state.programs = encodeStatePrograms(kStateProgramSources);
    state.handlers = defaultCommandHandlers();
    modelServices().markCommandGroupsDirty = invalidateCommandGroups;
    installUndoServices();
}

void shutDownCommands() {
    resetCommandsState();
}

}  // namespace trellion
