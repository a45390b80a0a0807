// The Transform menu's mark commands: the selection goes into the mark slots.
#pragma once

namespace trellion {

// Marks the selected objects, oldest first, into consecutive slots from
// `slot`: an object that cannot take its slot is skipped; the object that
// fills a group's last slot is deselected and ends the command. Slot 23 also
// marks a distance into slot 22 and goes on there; slot 24 marks a selected
// coordinate system.
void markCommand(int slot);

}  // namespace trellion
