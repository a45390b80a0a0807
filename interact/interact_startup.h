// Pointer interaction's part of engine start-up: its state starts afresh and
// it answers the object model's call to stop pointer activity. The command
// layer, which sits above, calls it and then fills its own entries.
#pragma once

namespace trellion {

void startUpInteraction();
void shutDownInteraction();

}  // namespace trellion
