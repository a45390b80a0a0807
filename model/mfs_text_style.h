// The eleven small integers that say how formatted text looks. Every field
// holds 0 for "inherit from the surrounding text". The object model keeps one
// per object (its label style) and six per sketch (one per text category);
// the formatted-text layer gives the fields their meaning.
#pragma once

#include <cstdint>

namespace trellion {

struct MfsTextStyle {
    std::int16_t font = 0;
    std::int16_t size = 0;
    std::int16_t bold = 0;
    std::int16_t italic = 0;
    std::int16_t underline = 0;
    std::int16_t overMark = 0;
    std::int16_t width = 0;
    // Colour components hold the value plus one, so that 0 means inherit.
    std::int16_t red = 0;
    std::int16_t green = 0;
    std::int16_t blue = 0;
    std::int16_t scriptLevel = 0;
    friend bool operator==(const MfsTextStyle&, const MfsTextStyle&) = default;
};

}  // namespace trellion
