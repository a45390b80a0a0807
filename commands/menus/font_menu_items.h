// The Font menu among the built menus: a pop-up of the menu host holding one
// item per face of the font list (commands 32900 and up) with the recent
// fonts at its top. One exists at a time; the menu builder makes it with the
// Text submenu and forgets it before destroying it.
#pragma once

#include <cstdint>

#include "core/styles/mfs_text_style.h"

namespace trellion {

class MenuBarHost;

// A new pop-up filled from the font list, to be inserted at `position` of
// `parent` by the caller.
std::uintptr_t newFontMenu(MenuBarHost& host, std::uintptr_t parent);
// Called before the pop-up is destroyed.
void forgetFontMenu(std::uintptr_t popup);
// The pop-up, or 0 when there is none.
std::uintptr_t fontMenu();

// The Font item of the parent menu enabled or not, and its items with it.
void enableFontMenu(bool enabled);
// The recent fonts listed again at the top of the menu.
void rebuildFontMenuRecents();
// The items of the style's font checked and all others not (null: none).
void markFontMenu(const MfsTextStyle* style);

}  // namespace trellion
