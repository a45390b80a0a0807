// The Font menu: one item per face of the font list, and the recent fonts
// between a title and a separator above them. Built on a small menu
// interface that the menu layer fills with its own menus.
#pragma once

#include <string_view>

#include "core/styles/mfs_text_style.h"

namespace trellion {

inline constexpr int kFirstFontCommand = 32900;  // the command of list entry 1
inline constexpr int kFontMenuItemLimit = 1000;

class FontMenu {
  public:
    virtual ~FontMenu() = default;
    virtual int itemCount() = 0;
    virtual void appendItem(std::u16string_view text, int command) = 0;
    // A disabled item is a title or, with `separator`, a separator line.
    virtual void insertItem(int position, std::u16string_view text, int command, bool disabled,
                            bool separator) = 0;
    virtual void setItem(int position, std::u16string_view text, int command) = 0;
};

// Where the font items start, remembered for the recent fonts.
struct FontMenuPlace {
    FontMenu* menu = nullptr;
    int firstPosition = 0;
    void* data = nullptr;
    int value = 0;
    bool titled = false;
    int recentItems = 0;
};

// Appends one item per list entry from entry 1 on, at most 1000.
void appendFontMenuItems(FontMenu* menu, void* data, int value);
// Lists the recent fonts above the font items, in font-list order.
void rebuildRecentFontsMenu();
// A font command: sets the style's font and makes the font recent. False
// for commands that are not font commands.
bool applyFontMenuCommand(int command, MfsTextStyle* style);

}  // namespace trellion
