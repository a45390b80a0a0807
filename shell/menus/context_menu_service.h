// A right press in a sketch opens the engine's context menu at the pointer:
// for the background when nothing was hit, else for the selected objects.
#pragma once

namespace trellion {

void installContextMenuService();
void removeContextMenuService();

}  // namespace trellion
