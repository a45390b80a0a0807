// Images as packed device-independent bitmaps, the form older documents keep
// a picture's pixels in: a 40-byte info header and 32-bit rows stored bottom
// up, with no transparency. Writing composites the image over a background
// colour; reading takes any depth the DIB block reader accepts.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

#include "core/memory/global_memory.h"

namespace trellion {

// A new block of the packed DIB of `height` top-down rows of `width` 32-bit
// ARGB pixels (`stride` bytes apart), each composited over `background` (red
// in the low byte); null for an empty block or when memory runs out.
GlobalHandle pixelsToPackedDib(const std::uint32_t* pixels, std::uint32_t background,
                               std::ptrdiff_t stride, int width, int height);

// A new block holding the image composited over `background` (red in the low
// byte), or null when the image is empty or memory runs out.
GlobalHandle packedDibFromImage(const QImage& image, std::uint32_t background);

// The DIB's pixels as an opaque ARGB image of its width and absolute height;
// a null image when the DIB does not hold together or cannot be decoded.
QImage imageFromPackedDib(GlobalHandle dib);

}  // namespace trellion
