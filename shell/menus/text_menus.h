// The Text submenu's style items and the Font menu, kept in step with the
// selection's text style, and the commands they send.
#pragma once

#include <cstdint>

namespace trellion {

class MenuBarHost;

// Bold, Italic, Underline and the size steps enabled while there is a
// current text style, the first three checked when it holds them; the Font
// menu enabled while text styles can be applied, with the item of the
// selection's font checked.
void refreshTextMenus(MenuBarHost& host, bool stylesApplicable);
// Before a menu shows: the Font menu lists the recent fonts again.
void prepareTextMenu(std::uintptr_t menu);
// Runs a text style command (32881 to 32893) or a font command (32900 to
// 33900) chosen from a menu; false for any other id.
bool routeTextMenuCommand(int id);

}  // namespace trellion
