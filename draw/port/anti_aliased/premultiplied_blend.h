// Premultiplied pixels laid over others row by row, with the arithmetic and
// the rounding of the painting library's one-to-one image blending, so that
// laying a picture this way gives the pixels of drawing it with a painter.
#pragma once

#include <cstdint>

namespace trellion {

// `source` over `target`, `width` pixels: clear pixels leave the target as it
// is, opaque ones replace it.
void blendPremultipliedRow(const std::uint32_t* source, std::uint32_t* target, int width);

// The same, leaving the source clear behind it.
void blendPremultipliedRowAndClear(std::uint32_t* source, std::uint32_t* target, int width);

// Whether any of the `count` pixels from `pixels` shows anything.
bool anyPremultipliedPixel(const std::uint32_t* pixels, int count);

}  // namespace trellion
