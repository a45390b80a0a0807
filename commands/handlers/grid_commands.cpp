// The Graph menu's grid forms and the dotted grid act on the marked
// coordinate system through the coordinate commands, each one undo step.
#include "commands/handlers/command_handler_list.h"
#include "commands/rows/command_entries.h"
#include "commands/undo/undo_list.h"
#include "compute/coordinates/coord_sys_commands.h"
#include "model/sketch/current_sketch.h"
#include "model/update/command_groups.h"

namespace trellion {

// 0 polar, 1 square, 2 rectangular, 3 trigonometric axes on or off.
std::int32_t gridFormHandler(std::int32_t argument) {
    // Axes made for the grid are one step with it, and go when it fails.
    Sketch* const sketch = currentSketch();
    UndoRecord* const before = sketch != nullptr ? currentUndoRecord(sketch) : nullptr;
    const int result = gridFormCommand(argument & 3);
    if (sketch != nullptr) {
        if (result == 0) {
            joinUndoRecordsSince(sketch, before);
        } else {
            takeBackUndoRecordsSince(sketch, before);
        }
    }
    invalidateCommandGroups(kCoordSysCommandGroups);
    return result;
}

// A check-marked item: the grid turns dotted, or back.
std::int32_t dottedGridHandler(std::int32_t) {
    return dottedGridCommand(!dottedGridCommandState().checked);
}

}  // namespace trellion
