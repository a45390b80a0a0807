// Menus built from packed menu descriptions (the built-in one, or a
// document's own): one command entry per command item with the id
// 0x9000 + entry, its shortcut, and the accelerators. Descriptions from
// documents are outside data: every length, name and tagged block is checked
// against the record that holds it, submenus nest at most kMaxMenuDepth
// deep, and more than kMaxMenuEntries entries are refused.
#pragma once

#include <cstdint>
#include <span>

namespace trellion {

class MenuBarHost;

inline constexpr int kMenuInstalled = 0;
inline constexpr int kMenuItemsSkipped = 2;
inline constexpr int kMenuNoMemory = 3;
inline constexpr int kMenuMalformed = 4;

// Entries 0 to 8191 are command ids 0x9000 to 0xAFFF; past them lie the Help
// menu's links.
inline constexpr int kMaxMenuEntries = 8192;
inline constexpr int kMaxMenuDepth = 8;

inline constexpr std::int32_t kFirstColorItemId = 32859;
inline constexpr int kColorItemCount = 16;
// The menu bar's own menus before the built ones: File, Edit, Display.
inline constexpr int kFirstBuiltBarPosition = 3;

// The host the menus are built in (also the command system's menu host);
// null takes the menus down with it.
void setMenuBarHost(MenuBarHost* host);

// 0, 2 (unrecognised items skipped), 3 (no memory for the entries) or 4
// (malformed: nothing stays built, the bare menu bar remains).
int installMenuDescription(std::span<const std::uint8_t> description);
// The built-in description.
int installDefaultMenus();
// Takes out every item and submenu the builder inserted, last first.
void clearBuiltMenus();
// Releases the built menus and the pop-ups kept for later (shut-down).
void releaseMenus();

// The Text submenu while it is built (0 otherwise).
std::uintptr_t builtTextMenu();

// The colour items' colours (0x00BBGGRR), in item order.
std::uint32_t standardMenuColor(int index);

}  // namespace trellion
