/*
 * Builds the default handler and need tables and gives checked access to the live ones in the
 * commands state. Evaluation asks commandHandlerCanRun before it enables an item, and execution
 * fetches the function through commandHandler. Setters ignore an index outside the table.
 */
#include "commands/rows/command_handlers.h"

#include "commands/commands_state.h"
#include "commands/handlers/command_handler_list.h"

namespace trellion {

namespace {

// Handler 0: the argument names a construction program.
std::int32_t runConstructionProgramHandler(std::int32_t argument) {
    // With no service installed the handler does nothing and returns 0.
    const auto run = commandServices().runConstructionProgram;
    return run != nullptr ? run(argument) : 0;
}

// Handler 14: bit 0 redo, bit 9 all.
std::int32_t undoRedoHandler(std::int32_t argument) {
    const auto run = commandServices().undoRedo;
    return run != nullptr ? run(argument) : 0;
}

}  // namespace

CommandHandlerTable defaultCommandHandlers() {
    // Value initialisation makes the slots null, so one that is not filled below reads as empty.
    CommandHandlerTable table{};
    table[handler_slot::ConstructionProgram] = runConstructionProgramHandler;
    table[handler_slot::UndoRedo] = undoRedoHandler;
    fillEngineCommandHandlers(table);
    return table;
}

CommandHandler commandHandler(int index) {
    if (index < 0 || index >= kCommandHandlerCount) {
        return nullptr;
    }
    return commandsState().handlers[static_cast<std::size_t>(index)];
}

void setCommandHandler(int index, CommandHandler handler) {
    if (index >= 0 && index < kCommandHandlerCount) {
        commandsState().handlers[static_cast<std::size_t>(index)] = handler;
    }
}

CommandHandlerNeeds defaultCommandHandlerNeeds() {
    CommandHandlerNeeds needs{};
    fillEngineCommandHandlerNeeds(needs);
    return needs;
}

void setCommandHandlerNeed(int index, CommandHandlerNeed need) {
    if (index >= 0 && index < kCommandHandlerCount) {
        commandsState().handlerNeeds[static_cast<std::size_t>(index)] = need;
    }
}

bool commandHandlerCanRun(int index, std::int32_t argument) {
    // This call also rejects an index outside the table, which keeps the unchecked subscript below
    // in range. It must stay first.
    if (commandHandler(index) == nullptr) {
        return false;
    }
    const CommandHandlerNeed need = commandsState().handlerNeeds[static_cast<std::size_t>(index)];
    return need == nullptr || need(argument);
}

}  // namespace trellion
