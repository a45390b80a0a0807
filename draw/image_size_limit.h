// The one check every image allocation passes before it is made: a picture
// of w × h pixels is kept in a bitmap with a one-pixel border, (w + 2) ×
// (h + 2) pixels of 4 bytes, and sizes come from documents, the clipboard
// and downloads. The decoded image's own size is what is checked, never a
// size a record merely states.
#pragma once

#include <cstdint>
#include <optional>

namespace trellion {

// The largest bordered bitmap a picture may take, in bytes.
inline constexpr std::uint64_t kMaxPictureBitmapBytes = std::uint64_t{1} << 28;

// The bytes of the bordered bitmap of a width × height image, or nothing when
// either side is not positive or the bitmap would exceed the cap.
inline std::optional<std::uint64_t> pictureBitmapBytes(std::int64_t width, std::int64_t height) {
    // Each side alone must fit before the product is formed, so that it
    // cannot overflow.
    constexpr std::int64_t kSideLimit = std::int64_t{1} << 28;
    if (width <= 0 || height <= 0 || width > kSideLimit || height > kSideLimit) {
        return std::nullopt;
    }
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(width + 2) * static_cast<std::uint64_t>(height + 2) * 4;
    if (bytes > kMaxPictureBitmapBytes) {
        return std::nullopt;
    }
    return bytes;
}

inline bool pictureImageSizeFits(std::int64_t width, std::int64_t height) {
    return pictureBitmapBytes(width, height).has_value();
}

}  // namespace trellion
