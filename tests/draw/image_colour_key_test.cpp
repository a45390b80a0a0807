// The colour key of imported images: the key colour goes transparent,
// matched in the top five bits of each channel, and only in an image that
// has no transparency of its own.
#include "draw/image_colour_key.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "draw/image_table.h"

namespace trellion {
namespace {

// Two pixels: the one under test beside an opaque black one (or the given).
QImage pair(QRgb tested, QRgb other = 0xFF000000) {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, tested);
    image.setPixel(1, 0, other);
    return image;
}

TEST(ImageColourKeyTest, TheKeyColourGoesTransparentInTheTopFiveBitsOfEachChannel) {
    // Keys hold red in the low byte.
    constexpr std::uint32_t kWhite = 0xFFFFFF;
    constexpr std::uint32_t kOrange = 0x0080FF;  // red 255, green 128, blue 0
    struct Case {
        std::uint32_t key;
        QRgb pixel;
        QRgb keyed;
    };
    const Case cases[] = {
        {kWhite, 0xFFFFFFFF, 0x00FFFFFF},
        {kWhite, 0xFFF8F9FA, 0x00F8F9FA},  // differs only in the low three bits
        {kWhite, 0xFFF7FFFF, 0xFFF7FFFF},  // red's fifth bit differs
        {kOrange, 0xFFFF8000, 0x00FF8000},
        {kOrange, 0xFF0080FF, 0xFF0080FF},  // red and blue swapped: not the key
    };
    for (const Case& c : cases) {
        QImage image = pair(c.pixel);
        EXPECT_EQ(applyTransparentColorKey(c.key, &image), 0);
        EXPECT_EQ(image.pixel(0, 0), c.keyed) << std::hex << c.key << " " << c.pixel;
        EXPECT_EQ(image.pixel(1, 0), 0xFF000000u);
    }
}

TEST(ImageColourKeyTest, AnImageWithTransparencyOfItsOwnIsLeftAlone) {
    for (QRgb own : {0x00000000u, 0xFE000000u}) {
        QImage image = pair(0xFFFFFFFF, own);
        EXPECT_EQ(applyTransparentColorKey(0xFFFFFF, &image), 1);
        EXPECT_EQ(image.pixel(0, 0), 0xFFFFFFFFu);
    }
    // An image without alpha has none.
    QImage rgb(1, 1, QImage::Format_RGB32);
    rgb.fill(0xFFFFFFFF);
    EXPECT_EQ(applyTransparentColorKey(0xFFFFFF, &rgb), 0);
    EXPECT_EQ(rgb.pixel(0, 0), 0x00FFFFFFu);
}

TEST(ImageColourKeyTest, ARecordDropsItsEncodedBytesOnlyWhenPixelsChange) {
    for (const bool matches : {true, false}) {
        ImageRecord* record = newImageRecordFromImage(pair(matches ? 0xFFFFFFFF : 0xFF102030));
        ASSERT_NE(record, nullptr);
        ASSERT_FALSE(record->data.empty());
        EXPECT_EQ(applyTransparentColorKey(0xFFFFFF, record), 0);
        EXPECT_EQ(record->data.empty(), matches);
        EXPECT_EQ(qAlpha(record->image.pixel(0, 0)), matches ? 0 : 255);
        delete record;
    }
}

}  // namespace
}  // namespace trellion
