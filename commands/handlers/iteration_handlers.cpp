// Iterate and Iterate to Depth (handler 61, argument 0x100 for the depth
// parameter) and Increase and Decrease Iterations (handler 72: argument 0
// one level deeper, 1 one level shallower).
#include "commands/handlers/command_handler_list.h"
#include "commands/rows/command_entries.h"
#include "compute/iteration/iterate_command.h"
#include "compute/iteration/iteration.h"
#include "model/update/command_groups.h"

namespace trellion {

std::int32_t iterateHandler(std::int32_t argument) {
    iterateCommand(argument & kIterateToDepth);
    // The kept iteration is an undo step, which marks the document; a
    // cancelled dialog leaves it as it was.
    invalidateCommandGroups(commandGroupBit(1) | commandGroupBit(4));
    return 0;
}

std::int32_t iterationsHandler(std::int32_t argument) {
    return stepSelectedIterationDepth((argument & 1) != 0) ? 0 : 1;
}

}  // namespace trellion
