// The one road by which an id from a built menu, the context menu or a
// shortcut enters the command layer. A command entry's id runs its entry: the
// command states brought up to date, every active mode but motions, text
// editing and balloons ended, the states refreshed again (ending a mode may
// take the entry's handler away), the handler run with the front sketch
// current, and the views refreshed. The two arc-interior items run their own
// construction programs.
#pragma once

#include <cstdint>

namespace trellion {

// False for an id that is neither a live entry nor a current arc-interior item.
bool runMenuCommand(std::int32_t id);

}  // namespace trellion
