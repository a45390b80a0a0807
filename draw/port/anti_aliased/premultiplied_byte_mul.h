// x·a/255 on each of the four channels of a premultiplied pixel at once,
// rounded as the painting library's blending rounds.
#pragma once

#include <cstdint>

namespace trellion {

inline std::uint32_t premultipliedByteMul(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xFF00FFu) * a;
    t = ((t + ((t >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
    x = ((x >> 8) & 0xFF00FFu) * a;
    x = (x + ((x >> 8) & 0xFF00FFu) + 0x800080u) & 0xFF00FF00u;
    return x | t;
}

}  // namespace trellion
