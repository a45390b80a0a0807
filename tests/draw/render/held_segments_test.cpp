// The segments of a mostly clear picture kept band by band, as the workers
// that make a drag's pictures keep them: what each band holds comes back
// pixel for pixel, the image is left clear, and a band that holds nothing
// allocates nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <vector>

#include "draw/render/held_segments.h"

namespace trellion {
namespace {

// 3 bands of rows and a last short one; 4 segments a row, the last cut by
// the image's edge.
constexpr int kHeldTestWidth = 3 * kHeldSegmentWidth + 10;
constexpr int kHeldTestHeight = 3 * kHeldBandRows + 5;

struct InkedPixel {
    int x;
    int y;
    std::uint32_t argb;
};

TEST(HeldSegmentsTest, BandsKeptApartGiveBackTheirPixelsAndLeaveTheImageClear) {
    QImage image(kHeldTestWidth, kHeldTestHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    // Ink in the first band, none in the second, some in the third and at
    // the image's right and bottom edges.
    const std::vector<InkedPixel> inked = {
        {0, 0, 0xFF102030u},
        {kHeldSegmentWidth + 3, 5, 0x80402010u},
        {kHeldSegmentWidth + 4, 5, 0x40201008u},
        {5, 2 * kHeldBandRows + 7, 0xFFFFFFFFu},
        {kHeldTestWidth - 1, kHeldTestHeight - 1, 0x10101010u},
    };
    const int wide = (kHeldTestWidth + kHeldSegmentWidth - 1) / kHeldSegmentWidth;
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(wide) * kHeldTestHeight, 0);
    for (const InkedPixel& pixel : inked) {
        reinterpret_cast<std::uint32_t*>(image.scanLine(pixel.y))[pixel.x] = pixel.argb;
        marks[static_cast<std::size_t>(pixel.y) * wide + pixel.x / kHeldSegmentWidth] = 1;
    }

    HeldSegments held;
    beginHeldSegments(held, wide, kHeldTestHeight);
    ASSERT_EQ(held.bands.size(), 4u);
    const ImageRows rows(image);
    SparePixels spare;
    // Two workers' rows, the later first.
    keepHeldRows(held, rows, marks, 2 * kHeldBandRows, kHeldTestHeight, true, &spare);
    keepHeldRows(held, rows, marks, 0, 2 * kHeldBandRows, true, &spare);

    EXPECT_TRUE(held.bands[1].empty()) << "a band holding nothing";
    EXPECT_EQ(held.bands[1].capacity(), 0u);
    for (const InkedPixel& pixel : inked) {
        const std::size_t segment = static_cast<std::size_t>(pixel.y) * wide + pixel.x / kHeldSegmentWidth;
        ASSERT_GE(held.places[segment], 0);
        EXPECT_EQ(segmentPixels(held, segment)[pixel.x % kHeldSegmentWidth], pixel.argb)
            << pixel.x << "," << pixel.y;
    }
    // Beyond the image's edge, the last segment of a row is clear.
    const std::size_t edge = static_cast<std::size_t>(kHeldTestHeight - 1) * wide + (wide - 1);
    for (int x = kHeldTestWidth % kHeldSegmentWidth; x < kHeldSegmentWidth; ++x) {
        EXPECT_EQ(segmentPixels(held, edge)[x], 0u);
    }
    int heldCount = 0;
    for (std::int32_t place : held.places) {
        heldCount += place >= 0 ? 1 : 0;
    }
    EXPECT_EQ(heldCount, 4) << "two inked pixels share a segment";
    QImage clear(kHeldTestWidth, kHeldTestHeight, QImage::Format_ARGB32_Premultiplied);
    clear.fill(0);
    EXPECT_EQ(image, clear);
}

TEST(HeldSegmentsTest, KeepingAgainTakesTheStorageGivenBack) {
    QImage image(kHeldTestWidth, kHeldBandRows, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF0000FFu);
    const int wide = (kHeldTestWidth + kHeldSegmentWidth - 1) / kHeldSegmentWidth;
    const std::vector<std::uint8_t> marks(static_cast<std::size_t>(wide) * kHeldBandRows, 1);
    HeldSegments first;
    beginHeldSegments(first, wide, kHeldBandRows);
    keepHeldRows(first, ImageRows(image), marks, 0, kHeldBandRows, false, nullptr);
    const std::uint32_t* storage = first.bands[0].data();
    SparePixels spare;
    spare.give(first);
    EXPECT_TRUE(first.bands.empty());

    HeldSegments again;
    beginHeldSegments(again, wide, kHeldBandRows);
    keepHeldRows(again, ImageRows(image), marks, 0, kHeldBandRows, false, &spare);
    EXPECT_EQ(again.bands[0].data(), storage) << "drawn over, not allocated afresh";
    EXPECT_EQ(segmentPixels(again, 0)[0], 0xFF0000FFu);
}

}  // namespace
}  // namespace trellion
