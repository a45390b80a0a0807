#include "draw/pictures/metafile/metafile_format.h"

namespace trellion::metafile {

bool bitmapFits(const std::uint8_t* dib, std::size_t size, std::uint64_t* total,
                bool topDown) {
    if (size < 12) {
        return false;
    }
    const std::uint32_t headerSize = u32(dib);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    if (headerSize == 12) {
        width = u16(dib + 4);
        height = u16(dib + 6);
        bits = u16(dib + 10);
    } else {
        if (headerSize < 40 || headerSize > size) {
            return false;
        }
        width = i32(dib + 4);
        height = i32(dib + 8);
        if (height < 0 && topDown) {
            height = -height;
        }
        bits = u16(dib + 14);
        const std::uint32_t compression = u32(dib + 16);
        // Run-length, bit fields and plain rows only; no embedded JPEG or PNG.
        if (compression > 3) {
            return false;
        }
        // Run-length rows are of 8 or 4 bits and bit fields of 16 or 32: a
        // decoder given other depths writes without end.
        if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4) ||
            (compression == 3 && bits != 16 && bits != 32)) {
            return false;
        }
        if (u32(dib + 32) > 256) {
            return false;
        }
    }
    if (width <= 0 || height <= 0 ||
        !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) {
        return false;
    }
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    *total += pixels;
    return pixels <= kMostBitmapPixels && *total <= kMostAllBitmapPixels;
}

}  // namespace trellion::metafile
