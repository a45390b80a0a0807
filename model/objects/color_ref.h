// A Windows colour value as the drawing layer and the stored files use it:
// red in the low byte, then green, then blue.
#pragma once

#include <cstdint>

namespace trellion {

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
