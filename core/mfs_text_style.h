// The one description of how formatted text looks: eleven 16-bit fields, each
// 0 for "inherit from the surrounding text". Declared here, below the
// formatted-text folder, because the default styles come from the resources.
#pragma once

#include <cstdint>

namespace trellion {

struct MfsTextStyle {
    std::int16_t font;         // font id of the font list, 1-based
    std::int16_t size;         // nominal size in points
    std::int16_t bold;         // 1 off, 2 on
    std::int16_t italic;       // 1 off, 2 on
    std::int16_t underline;    // 1 off, 2 on
    std::int16_t overMark;     // 1 none, 2 bar, 3 right arrow, 4 both arrows, 5 arc, 6 hat
    std::int16_t width;        // 1 normal, 2 condensed, larger expanded
    std::int16_t red;          // component + 1
    std::int16_t green;        // component + 1
    std::int16_t blue;         // component + 1
    std::int16_t scriptLevel;  // added, not inherited

    friend bool operator==(const MfsTextStyle&, const MfsTextStyle&) = default;
};

}  // namespace trellion
