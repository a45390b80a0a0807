/*
 * Converts between ARGB pixels and packed DIBs held in global memory blocks. Writing goes through
 * pixelsToPackedDib, which blends each pixel over the background and stores the rows in reverse
 * order; packedDibFromImage only brings a QImage into the layout it expects. Reading puts a bitmap
 * file header in front of the block's bytes, lets Qt's BMP reader decode them and forces the
 * result opaque. The caller receives the new block from the writing functions.
 */
#include "draw/pictures/images/packed_dib_image.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/records/dib_block.h"
#include "core/streams/byte_order.h"

namespace trellion {

namespace {

// One channel of `source` over `back` by the alpha, rounded as the
// compositing of every stored picture has been.
std::uint32_t composite(std::uint32_t source, std::uint32_t back, std::uint32_t alpha) {
    // Divides by 255 with rounding, using only divisions by 256. For source 200, back 100 and
    // alpha 128, c = 25600 + 12700 + 128 = 38428, and (38428 + 150) / 256 = 150. Alpha 255 returns
    // the source exactly and alpha 0 the background.
    const std::uint32_t c = source * alpha + back * (255 - alpha) + 128;
    return (c + c / 256) / 256;
}

constexpr std::size_t kFileHeaderBytes = 14;

}  // namespace

GlobalHandle pixelsToPackedDib(const std::uint32_t* pixels, std::uint32_t background,
                               std::ptrdiff_t stride, int width, int height) {
    // The stride test also turns away negative strides, so rows must be passed top down.
    if (pixels == nullptr || width <= 0 || height <= 0 || stride < 4 * static_cast<std::ptrdiff_t>(width)) {
        return nullptr;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Dividing instead of multiplying keeps the test itself from overflowing; past it, the size
    // computed below fits size_t.
    if (rowBytes > (SIZE_MAX - kDibInfoHeaderBytes) / static_cast<std::size_t>(height)) {
        return nullptr;
    }
    // Zeroed memory leaves the header fields not written below at 0, which for the compression
    // field means plain uncompressed pixels.
    GlobalHandle dib = globalAlloc(kDibInfoHeaderBytes + rowBytes * static_cast<std::size_t>(height),
                                   kAllocZero);
    if (dib == nullptr) {
        return nullptr;
    }
    auto* bytes = static_cast<std::uint8_t*>(globalLock(dib));
    storeU32(bytes, kDibInfoHeaderBytes);
    storeU32(bytes + 4, static_cast<std::uint32_t>(width));
    // A positive height is what marks the rows as bottom up, matching the order written below.
    storeU32(bytes + 8, static_cast<std::uint32_t>(height));
    storeU16(bytes + 12, 1);
    storeU16(bytes + 14, 32);
    const std::uint32_t backRed = background & 0xFF;
    const std::uint32_t backGreen = (background >> 8) & 0xFF;
    const std::uint32_t backBlue = (background >> 16) & 0xFF;
    const auto* first = reinterpret_cast<const std::uint8_t*>(pixels);
    for (int y = 0; y < height; ++y) {
        // The first image row is the last DIB row: the DIB is stored bottom up.
        const auto* source = reinterpret_cast<const std::uint32_t*>(first + stride * y);
        // With a height of 3, image row 0 goes to DIB row 2 and image row 2 to DIB row 0.
        std::uint8_t* row = bytes + kDibInfoHeaderBytes +
                            rowBytes * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = source[x];
            const std::uint32_t alpha = pixel >> 24;
            const std::uint32_t red = composite((pixel >> 16) & 0xFF, backRed, alpha);
            const std::uint32_t green = composite((pixel >> 8) & 0xFF, backGreen, alpha);
            const std::uint32_t blue = composite(pixel & 0xFF, backBlue, alpha);
            storeU32(row + 4 * static_cast<std::size_t>(x), 0xFF000000u | red << 16 | green << 8 | blue);
        }
    }
    globalUnlock(dib);
    return dib;
}

GlobalHandle packedDibFromImage(const QImage& image, std::uint32_t background) {
    if (image.isNull()) {
        return nullptr;
    }
    // The pixels are read as ARGB words, so other formats must be converted first; argb stays
    // alive until they have been copied into the block.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    return pixelsToPackedDib(reinterpret_cast<const std::uint32_t*>(argb.constBits()), background,
                             argb.bytesPerLine(), argb.width(), argb.height());
}

QImage imageFromPackedDib(GlobalHandle dib) {
    const auto* bytes = static_cast<const unsigned char*>(globalLock(dib));
    const std::size_t length = globalSize(dib);
    DibHeader header{};
    if (bytes == nullptr || !dibFitsLength(bytes, length) ||
        !readDibHeader(bytes, length, &header)) {
        return {};
    }
    // The image decoder reads bitmap files: the same bytes behind a file header.
    const auto bitsOffset = static_cast<std::uint32_t>(dibBitsPointer(bytes) - bytes);
    // Starts zeroed so that the two reserved fields between the file size and the pixel offset
    // stay 0.
    QByteArray file(static_cast<qsizetype>(kFileHeaderBytes), '\0');
    file[0] = 'B';
    file[1] = 'M';
    storeU32(reinterpret_cast<std::uint8_t*>(file.data()) + 2,
             static_cast<std::uint32_t>(kFileHeaderBytes + length));
    // The pixel offset counts from the start of the file, so the 14 header bytes are added to the
    // offset within the DIB.
    storeU32(reinterpret_cast<std::uint8_t*>(file.data()) + 10,
             static_cast<std::uint32_t>(kFileHeaderBytes) + bitsOffset);
    file.append(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
    QImage decoded;
    // A decoded size that differs from the header's counts as failure. A negative height only
    // marks top-down rows, so -5 must match 5 decoded rows.
    if (!decoded.loadFromData(file, "BMP") || decoded.width() != header.width ||
        decoded.height() != std::abs(static_cast<long long>(header.height))) {
        return {};
    }
    // Stored pictures have no transparency.
    QImage opaque = decoded.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < opaque.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(opaque.scanLine(y));
        for (int x = 0; x < opaque.width(); ++x) {
            row[x] |= 0xFF000000u;
        }
    }
    return opaque;
}

}  // namespace trellion
