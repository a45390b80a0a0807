// Ending the active modes of the front sketch: a pending tool action, running
// and paused motions, an open text edit, balloons and the Marker's stroke.
// The shell and the command system end the modes an action does not allow
// before they run it (menu commands, pointer presses, page switches, undo,
// dialogs, tool changes).
#pragma once

#include <cstdint>

#include "actions/active_mode_bits.h"

namespace trellion {

// The mask as it stands: the bits the motions, balloons and the Marker keep
// in the actions layer's state, with bit 1 while a tool's construction is in
// progress and bit 8 while a text edit is open (read from their owners, so
// they can never disagree with them).
std::uint32_t currentActiveModes();

// Ends one mode (one bit) with the front sketch current; nothing when the
// mode is not on.
void endActiveMode(std::uint32_t bit);
// Ends every set mode not in `keep`, lowest bit first, reading the mask again
// after each; stops once it is empty.
void endActiveModesExcept(std::uint32_t keep);

// Fills the entries of the model's and the interaction's services.
void installActiveModes();

}  // namespace trellion
