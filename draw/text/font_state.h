// The font module's state in one record: the font list and its well-known
// entries, the symbol and escape tables, the recent fonts and the font menu.
// resetFontList puts it back to its start.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "draw/text/font_list.h"
#include "draw/text/font_menu.h"
#include "draw/text/recent_fonts.h"

namespace trellion {

struct FontState {
    FontSource* source = nullptr;
    std::vector<FontEntry> list;
    int symbolIndex = 1;
    int sansIndex = 0;
    int serifIndex = 0;
    int defaultIndex = 1;
    std::array<std::u16string, 2> dialogSubstitutes{u"MS Shell Dlg", u"MS Shell Dlg2"};
    std::map<char16_t, std::u16string> escapes;
    std::u16string symbolCharacters;
    std::map<char16_t, std::uint8_t> symbolCodes;
    RecentFonts recent;
    FontMenuPlace menu;
};

FontState& fontState();

}  // namespace trellion
