// The sketch's context menu: copies of the enabled menu items that concern
// the background or the selected objects, grouped by the menu they come
// from, placed so that an anchor item (Preferences, Properties or the
// checked arrow head) lies under the pointer. The layout and the placement
// are pure functions; showing it goes through the menu-bar host.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trellion {

// Rows only the context menu offers, built once into a hidden menu.
inline constexpr std::int32_t kContextOnlyRows[] = {130, 131, 132, 133, 134, 135, 128,
                                                    129, 140, 141, 142, 143, 144, 145};
inline constexpr int kContextMenuMargin = 5;
inline constexpr int kContextMenuShift = 21;

// One command item of the menus, as the context menu sees it.
struct ContextSource {
    std::uintptr_t menu = 0;  // the menu it stands in
    bool inColorMenu = false;
    std::int32_t row = 0;
    std::int32_t entry = 0;
    bool enabled = false;
    bool checked = false;
    std::int32_t argument = 0;
    std::u16string text;
};

struct ContextMenuItem {
    enum Kind : std::uint8_t { Separator, Command, ColorSubmenu } kind = Command;
    int source = -1;                  // Command: index into the sources
    std::vector<int> colorSources;    // ColorSubmenu: the colour menu's own items
};

struct ContextMenuLayout {
    std::vector<ContextMenuItem> items;
    int height = 0;
    int anchorOffset = -1;  // of the anchor item's centre; -1 without one
};

int contextItemHeight(int textHeight);
int contextSeparatorHeight(int textHeight);

ContextMenuLayout layoutContextMenu(std::span<const ContextSource> sources, bool background,
                                    bool objects, int textHeight);

struct MenuPoint {
    int x = 0;
    int y = 0;
};
// The top-left corner the pop-up is tracked at.
MenuPoint placeContextMenu(MenuPoint pointer, int anchorOffset, int height, int workAreaBottom);

// Builds, shows and carries out the context menu at a screen point. The
// chosen command runs before the menu's entries are released.
void showSketchContextMenu(bool background, bool objects, MenuPoint pointer);

// The colour menu: Other is checked when the colour (0x00BBGGRR, -1 none)
// is none of the standard ones; every item follows `enabled`.
void updateColorMenu(std::int32_t color, bool enabled);
// Only the 16 colour items: enabled while something coloured is selected.
void enableColorItems(bool enabled);
// The colour menu as a pop-up of its own at a screen point, marking the
// colour (0x00BBGGRR) and with every item enabled while it is open; its
// marks and states are put back afterwards. The chosen id: 32859 to 32874
// a standard colour, another id Other, 0 nothing or no colour menu.
std::int32_t trackColorMenu(std::int32_t color, MenuPoint at);

}  // namespace trellion
