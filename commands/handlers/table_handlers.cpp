// The Table data commands (62, 63, 64) run the table operations.
#include "commands/handlers/command_handler_list.h"
#include "commands/rows/command_handlers.h"
#include "commands/undo/table_entries_undo.h"
#include "commands/undo/undo_list.h"
#include "compute/tables/table_commands.h"

namespace trellion {

// Each change of a table's entries is one undo step.
std::int32_t addTableDataHandler(std::int32_t) {
    const bool changed =
        changeTableEntriesWithUndo(selectedUserTable(), [](GObj*) { return addTableDataCommand(); });
    return changed ? 0 : 1;
}

std::int32_t removeTableDataHandler(std::int32_t) {
    const bool changed =
        changeTableEntriesWithUndo(selectedUserTable(), [](GObj*) { return removeTableDataCommand(); });
    return changed ? 0 : 1;
}

std::int32_t plotTableDataHandler(std::int32_t argument) {
    // The coordinate system made for the points is one step with them.
    return runAsOneUndoStep([](std::int32_t) { return plotTableDataCommand() != nullptr ? 0 : 1; },
                            argument);
}

void installTableCommandHandlers() {
    setCommandHandler(handler_slot::AddTableData, addTableDataHandler);
    setCommandHandler(handler_slot::RemoveTableData, removeTableDataHandler);
    setCommandHandler(handler_slot::PlotTableData, plotTableDataHandler);
}

}  // namespace trellion
