// The one description of how formatted text looks: eleven 16-bit fields; in a
// style node a field of 0 inherits from the surrounding text. Declared here,
// below the formatted-text and drawing folders, because the default styles
// come from the resources.
#pragma once

#include <cstdint>

namespace trellion {

struct MfsTextStyle {
    std::int16_t fontId = 0;       // font id of the font list, 1-based
    std::int16_t size = 0;         // nominal size in points
    std::int16_t bold = 1;         // 1 off, 2 on
    std::int16_t italic = 1;       // 1 off, 2 on
    std::int16_t underline = 1;    // 1 off, 2 on
    std::int16_t overline = 1;     // over-mark: 1 none, 2 bar, 3 right arrow, 4 both, 5 arc, 6 hat
    std::int16_t width = 1;        // 1 normal, 2 condensed, larger expanded
    std::int16_t red = 0;          // component + 1
    std::int16_t green = 0;        // component + 1
    std::int16_t blue = 0;         // component + 1
    std::int16_t scriptLevel = 0;  // added, not inherited

    friend bool operator==(const MfsTextStyle&, const MfsTextStyle&) = default;
};

}  // namespace trellion
