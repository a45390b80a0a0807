// The segments of a mostly clear picture kept band by band, as the workers
// that make a drag's pictures keep them: what each band holds comes back
// pixel for pixel, the image is left clear, a band that holds nothing
// allocates nothing, and the clear pixels between segments are not kept.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <vector>

#include "draw/render/held_segments.h"

namespace trellion {
namespace {

// 3 bands of rows and a last short one.
constexpr int kHeldTestWidth = 106;
constexpr int kHeldTestHeight = 3 * kHeldBandRows + 5;

struct InkedPixel {
    int x;
    int y;
    std::uint32_t argb;
};

// The pixel `x` of row `y` as `held` keeps it, 0 where it keeps nothing.
std::uint32_t heldPixel(const HeldSegments& held, int x, int y) {
    for (const HeldSegment* s = held.rowBegin(y); s != held.rowEnd(y); ++s) {
        if (s->left <= x && x < s->right) {
            return held.pixels(y, *s)[x - s->left];
        }
    }
    return 0;
}

TEST(HeldSegmentsTest, BandsKeptApartGiveBackTheirPixelsAndLeaveTheImageClear) {
    QImage image(kHeldTestWidth, kHeldTestHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    // Ink in the first band, none in the second, some in the third and at
    // the image's right and bottom edges; two pixels a short gap apart, two
    // others a long one.
    const std::vector<InkedPixel> inked = {
        {0, 0, 0xFF102030u},
        {35, 5, 0x80402010u},
        {35 + kHeldGap, 5, 0x40201008u},
        {60, 5, 0x20100804u},
        {5, 2 * kHeldBandRows + 7, 0xFFFFFFFFu},
        {kHeldTestWidth - 1, kHeldTestHeight - 1, 0x10101010u},
    };
    for (const InkedPixel& pixel : inked) {
        reinterpret_cast<std::uint32_t*>(image.scanLine(pixel.y))[pixel.x] = pixel.argb;
    }

    HeldSegments held;
    beginHeldSegments(held, kHeldTestHeight);
    ASSERT_EQ(held.bands.size(), 4u);
    const ImageRows rows(image);
    SparePixels spare;
    // Two workers' rows, the later first.
    keepHeldRows(held, rows, 2 * kHeldBandRows, kHeldTestHeight, true, &spare);
    keepHeldRows(held, rows, 0, 2 * kHeldBandRows, true, &spare);

    EXPECT_TRUE(held.bands[1].pixels.empty()) << "a band holding nothing";
    EXPECT_EQ(held.bands[1].pixels.capacity(), 0u);
    EXPECT_EQ(held.bands[1].segments.capacity(), 0u);
    for (const InkedPixel& pixel : inked) {
        EXPECT_EQ(heldPixel(held, pixel.x, pixel.y), pixel.argb) << pixel.x << "," << pixel.y;
    }
    std::size_t segments = 0;
    std::size_t pixels = 0;
    for (const HeldBand& band : held.bands) {
        segments += band.segments.size();
        pixels += band.pixels.size();
    }
    EXPECT_EQ(segments, 5u) << "two inked pixels share a segment";
    EXPECT_EQ(pixels, 5u + kHeldGap) << "only the short gap is kept";
    QImage clear(kHeldTestWidth, kHeldTestHeight, QImage::Format_ARGB32_Premultiplied);
    clear.fill(0);
    EXPECT_EQ(image, clear);
}

TEST(HeldSegmentsTest, KeepingAgainTakesTheStorageGivenBack) {
    QImage image(kHeldTestWidth, kHeldBandRows, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF0000FFu);
    HeldSegments first;
    beginHeldSegments(first, kHeldBandRows);
    keepHeldRows(first, ImageRows(image), 0, kHeldBandRows, false, nullptr);
    const std::uint32_t* storage = first.bands[0].pixels.data();
    SparePixels spare;
    spare.give(first);
    EXPECT_TRUE(first.bands.empty());

    HeldSegments again;
    beginHeldSegments(again, kHeldBandRows);
    keepHeldRows(again, ImageRows(image), 0, kHeldBandRows, false, &spare);
    EXPECT_EQ(again.bands[0].pixels.data(), storage) << "drawn over, not allocated afresh";
    EXPECT_EQ(heldPixel(again, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(heldPixel(again, kHeldTestWidth - 1, kHeldBandRows - 1), 0xFF0000FFu);
}

}  // namespace
}  // namespace trellion
