// The menu system's part of the command system's state record: the built
// menus, the shortcut records, and the menus the builder keeps for the
// context menu and the arc-interior items.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/menus/shortcuts.h"

namespace trellion {

class MenuBarHost;

// One item or submenu the builder inserted, so that it can be taken out.
struct BuiltMenuRecord {
    std::uintptr_t item = 0;  // command id, or the submenu's handle
    std::uintptr_t menu = 0;
    std::int32_t row = 0;
    std::uint16_t position = 0;
    std::uint16_t flags = 0;  // kBuiltSubmenu, kBuiltLoose
};
inline constexpr std::uint16_t kBuiltSubmenu = 1;
// A pop-up made for a menu record that failed to build: it stands in no
// menu, but is destroyed with the rest (after the items built into it).
inline constexpr std::uint16_t kBuiltLoose = 2;

struct MenuState {
    MenuBarHost* host = nullptr;
    bool barLoaded = false;
    bool ownMenus = false;
    std::vector<ShortcutRecord> shortcuts;
    std::vector<BuiltMenuRecord> built;
    // The colour menu and its copy for the context menu.
    std::uintptr_t colorMenu = 0;
    std::uintptr_t colorMenuCopy = 0;
    std::int32_t color = -1;  // the common colour, or -1
    // The Text submenu, whose style items the shell keeps up to date.
    std::uintptr_t textMenu = 0;
    // The menu of the context menu's own rows, built once.
    std::uintptr_t contextOnlyMenu = 0;
    // The item of row 9 while it is the arc-interior submenu.
    std::uintptr_t arcMenu = 0;
    std::uint16_t arcPosition = 0;
    std::uintptr_t arcPopup = 0;
    std::int32_t arcEntry = -1;
    // Whether an online collection has a location (rows 17 and 18); null: yes.
    bool (*onlineLocationConfigured)(int row) = nullptr;
};

}  // namespace trellion
