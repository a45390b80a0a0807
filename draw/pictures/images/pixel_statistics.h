// Colour statistics of 32-bit ARGB pixel blocks (premultiplied or straight,
// as the caller stores them): how far apart two colours look, whether a block
// is all one colour, and recolouring a block while keeping its alpha. The
// memory images' single-colour test and tinting read pixels through these.
#pragma once

#include <cstdint>

namespace trellion {

// The distance of two ARGB values: the colour bytes' Euclidean distance,
// scaled down for translucent pixels, in 32-bit floats.
float pixelColorDistance(std::uint32_t a, std::uint32_t b);

// The largest distance from the chosen colour that still counts as "near".
inline constexpr float kDominantPixelTolerance = 15.0f;

// A block of `rows` rows of `width` pixels, `stride` bytes apart. True with
// the chosen colour when every pixel lies near it: the most opaque, then
// brightest pixel. Fails when nothing is chosen or the choice is 0.
bool findDominantPixel(int stride, int rows, const std::uint32_t* pixels, int width,
                       std::uint32_t* colour);

// Every pixel that is not 0 keeps its alpha byte and takes the colour's red,
// green and blue (the colour's alpha byte is ignored).
void recolorPixels(int stride, int rows, std::uint32_t* pixels, int width, std::uint32_t colour);

}  // namespace trellion
