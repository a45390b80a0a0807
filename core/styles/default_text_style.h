// The six default text styles, stored in the resources as pairs of strings
// (string group 3, items 72 + 2i and 73 + 2i: a style text such as "B24"
// and the font faces), and the default font.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/styles/mfs_text_style.h"

namespace trellion {

inline constexpr int kDefaultTextStyleCount = 6;

// Font 1, size 9, bold, italic, underline, over-mark and width off, black,
// script level 0.
inline constexpr MfsTextStyle kFixedDefaultTextStyle = {1, 9, 1, 1, 1, 1, 1, 1, 1, 1, 0};

// Parses one pair: the font is the font list's index of the first installed
// face plus 1 (1 when none is installed); in the style text "B"/"b" turns
// bold on and "I"/"i" italic, and at the first other character a decimal
// number above 6 becomes the size.
void parseTextStyleSpec(MfsTextStyle* style, std::u16string_view spec, std::u16string_view faces);

// Default style `index` (0 to 5), loaded and parsed on first use and kept;
// any other index gives kFixedDefaultTextStyle.
void defaultTextStyle(MfsTextStyle* style, int index);

struct FontSpec {
    std::int16_t font;
    std::int16_t size;
};

// The face "Arial" (its font list index plus 1) at size 13, looked up once.
void defaultFontSpec(FontSpec* spec);

// Drops what the two functions above keep, so the next call looks again
// (after the font list changed; tests).
void forgetDefaultTextStyles();

}  // namespace trellion
