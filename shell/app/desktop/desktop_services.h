// What the engine learns from the desktop: the screen's resolution, the
// window and highlight colours, and a menu through which a caption's parts
// are chosen. The program installs them before the engine starts, so the
// preferences' defaults follow this desktop; exit takes them out again.
#pragma once

namespace trellion {

struct PartMenu;

void installDesktopServices();
void removeDesktopServices();

// The pointer's menu of an object's parts, its default item under the
// pointer; the chosen row or -1.
int choosePartFromMenu(const PartMenu& menu);

}  // namespace trellion
