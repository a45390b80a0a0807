// The one description of how formatted text looks: eleven 16-bit fields. Every
// field holds 0 for "inherit from the surrounding text", so styles stack down
// the tree. Declared here, below the object model and the formatted-text
// folder, because the default styles come from the resources.
#pragma once

#include <cstdint>

namespace trellion {

struct MfsTextStyle {
    std::int16_t font = 0;       // font id of the font list, 1-based
    std::int16_t size = 0;       // nominal size in points
    std::int16_t bold = 0;       // 1 off, 2 on
    std::int16_t italic = 0;     // 1 off, 2 on
    std::int16_t underline = 0;  // 1 off, 2 on
    std::int16_t overMark = 0;   // 1 none, 2 bar, 3 right arrow, 4 both, 5 arc, 6 hat
    std::int16_t width = 0;      // 1 normal, 2 condensed, larger expanded
    // Colour components hold the value plus one, so that 0 means inherit.
    std::int16_t red = 0;
    std::int16_t green = 0;
    std::int16_t blue = 0;
    std::int16_t scriptLevel = 0;  // added, not inherited
    friend bool operator==(const MfsTextStyle&, const MfsTextStyle&) = default;
};

// The stored form of a style (the preferences file): the first ten fields in
// order, without the script level, which is never stored. A record holds
// kPackedTextStyleFields values.
inline constexpr int kPackedTextStyleFields = 10;

inline void packTextStyle(const MfsTextStyle& style, std::int16_t* record) {
    const std::int16_t fields[kPackedTextStyleFields] = {
        style.font,      style.size,  style.bold, style.italic, style.underline,
        style.overMark,  style.width, style.red,  style.green,  style.blue,
    };
    for (int i = 0; i < kPackedTextStyleFields; ++i) {
        record[i] = fields[i];
    }
}

// Leaves the script level as it was.
inline void unpackTextStyle(const std::int16_t* record, MfsTextStyle* style) {
    style->font = record[0];
    style->size = record[1];
    style->bold = record[2];
    style->italic = record[3];
    style->underline = record[4];
    style->overMark = record[5];
    style->width = record[6];
    style->red = record[7];
    style->green = record[8];
    style->blue = record[9];
}

}  // namespace trellion
