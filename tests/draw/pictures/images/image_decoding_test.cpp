// Stored image bytes are decoded only when the image's pixels, with the border
// pictures keep round them, stay within the cap; the size is asked before any
// pixels are made.
#include "draw/pictures/images/image_decoding.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <limits>
#include <vector>

namespace trellion {
namespace {

TEST(ImageDecodingTest, TheBorderedPixelsOfAnImageMustFitTheCap) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int64_t width, height;
        bool fits;
    };
    const Case cases[] = {
        {0, 0, true},
        {2000, 2000, true},
        {-1, 10, false},
        {10, -1, false},
        {kMax, kMax, false},          // the product would overflow 32 bits
        {kMax + 1, 1, false},
        {16382, 8190, true},          // (w + 2) × (h + 2) × 4 = 512 MiB exactly
        {16383, 8190, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(imagePixelsFit(c.width, c.height), c.fits) << c.width << " x " << c.height;
    }
}

TEST(ImageDecodingTest, BytesDecodeToTheirImageAndDamagedOnesToNone) {
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(0xFF102030);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    std::vector<std::uint8_t> bytes(png.begin(), png.end());
    const QImage read = decodeImageBytes(bytes.data(), bytes.size());
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(5, 3));
    EXPECT_EQ(read.pixel(4, 2), 0xFF102030u);
    // A header that announces 100000 × 100000 pixels is refused unread.
    std::vector<std::uint8_t> huge = bytes;
    const std::uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
    std::copy(side, side + 4, huge.begin() + 16);
    std::copy(side, side + 4, huge.begin() + 20);
    EXPECT_TRUE(decodeImageBytes(huge.data(), huge.size()).isNull());
    EXPECT_TRUE(decodeImageBytes(bytes.data(), 10).isNull());
    EXPECT_TRUE(decodeImageBytes(nullptr, 0).isNull());
}

}  // namespace
}  // namespace trellion
