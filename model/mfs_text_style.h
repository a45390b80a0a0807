// The text style that formatted text, labels and the drawing layer share.
#pragma once

#include <cstdint>

namespace trellion {

// Eleven 16-bit fields. Bold, italic and underline hold 1 for off and 2 for
// on; each colour field holds the component plus 1, so 0 means "no colour".
struct MfsTextStyle {
    std::int16_t fontId = 0;
    std::int16_t size = 0;
    std::int16_t bold = 1;
    std::int16_t italic = 1;
    std::int16_t underline = 1;
    std::int16_t overline = 1;
    std::int16_t width = 1;
    std::int16_t red = 0;
    std::int16_t green = 0;
    std::int16_t blue = 0;
    std::int16_t scriptLevel = 0;
    friend bool operator==(const MfsTextStyle&, const MfsTextStyle&) = default;
};

// A Windows colour value: red in the low byte, then green, then blue.
using ColorRef = std::uint32_t;

constexpr ColorRef makeColorRef(int red, int green, int blue) {
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int colorRefRed(ColorRef c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int colorRefGreen(ColorRef c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int colorRefBlue(ColorRef c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

}  // namespace trellion
