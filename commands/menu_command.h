// Running a menu command entry from the window system: the command states
// brought up to date, every active mode but motions, text editing and
// balloons ended, the states refreshed again (ending a mode may take the
// entry's handler away), the handler run with the front sketch current, and
// the views refreshed.
#pragma once

namespace trellion {

// Entry n (`runMenuCommand` passes menu id - 0x9000).
void runMenuCommandEntry(int entry);

}  // namespace trellion
