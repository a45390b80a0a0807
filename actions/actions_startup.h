// What the actions layer gives the object model at engine start-up: the
// motion tick of the heartbeat, stopping a sketch's or an object's motions,
// holding motions during a pointer drag and the motion-mode flags.
#pragma once

namespace trellion {

void startUpActions();
void shutDownActions();

// Bits 2 and 4 of the active modes from the current sketch, when it is the
// front one; a change refreshes the motion commands.
void syncMotionModeFlags();

}  // namespace trellion
