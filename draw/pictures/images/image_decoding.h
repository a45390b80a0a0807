// Decoding the encoded images that documents and the clipboard carry. The
// decoder is asked for the image's size before any pixels are made, and an
// image whose pixels (with the one-pixel border pictures keep round them)
// would pass the cap is refused, so stored bytes never drive a large
// allocation.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

namespace trellion {

// Bytes of 32-bit pixels an image may take, border included.
inline constexpr std::uint64_t kImagePixelBytesCap = std::uint64_t{512} << 20;

// Whether (width + 2) × (height + 2) × 4 stays within the cap; false for a
// negative side.
bool imagePixelsFit(std::int64_t width, std::int64_t height);

// The image the bytes hold; null when they hold none or one too large.
QImage decodeImageBytes(const std::uint8_t* data, std::size_t size);

}  // namespace trellion
