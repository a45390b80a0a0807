// The handler table: 81 slots indexed by the handler number an evaluation
// chose. Each takes the entry's evaluated argument; its result is not used
// by the executor (handlers report their own failures). Slots whose command
// is not built yet are empty, and an empty slot does nothing.
#pragma once

#include <array>
#include <cstdint>

namespace trellion {

inline constexpr int kCommandHandlerCount = 81;

using CommandHandler = std::int32_t (*)(std::int32_t argument);

namespace handler_slot {
inline constexpr int ConstructionProgram = 0;
inline constexpr int UndoRedo = 14;
}  // namespace handler_slot

using CommandHandlerTable = std::array<CommandHandler, kCommandHandlerCount>;

// The engine's own handlers; the layers above fill further slots at start-up.
CommandHandlerTable defaultCommandHandlers();
// Null for an index outside the table or an empty slot.
CommandHandler commandHandler(int index);
void setCommandHandler(int index, CommandHandler handler);

}  // namespace trellion
