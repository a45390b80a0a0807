// Running commands: the pre-check every command passes (the memory reserve,
// pointer tracking), the entry's handler call, rows given by keys and
// application commands, and the Shift-held menu mode.
#pragma once

#include <cstdint>

namespace trellion {

void runCommandEntry(int entry);
// 1 when the row may run now, 0 when not (alert 100 for low memory; a busy
// pointer refuses silently). A command that may run finishes a point's glide.
int prepareCommandRun(int row);
// Before a command from a menu or a key: the active modes but `keep` end,
// and a point still gliding to its merge arrives and merges first, so the
// command's state is evaluated on the merged sketch.
void endModesBeforeCommand(std::uint32_t keep);
// A row from a key or an application command; true when the command ran.
bool runCommandRow(int row);
void setShiftMenuMode(bool on);
bool shiftMenuMode();

// The row of an application command code, or -1.
int commandRowForKey(int code);
// The same for a packed word holding the command in bits 16 to 27.
int commandRowForAppCommand(std::int32_t packed);

}  // namespace trellion
