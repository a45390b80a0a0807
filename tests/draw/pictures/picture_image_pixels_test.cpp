// Pixel work on picture images: the recoloured copy keeps each pixel's
// alpha, an image shows a single colour only when every pixel lies near its
// brightest opaque one, and the built-in icons come from the resources by
// name.
#include "draw/pictures/picture_image_pixels.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <vector>

#include "core/streams/byte_order.h"
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/images/memory_image.h"

namespace trellion {
namespace {

ImageRecord recordOf(int width, std::initializer_list<QRgb> pixels) {
    const int height = static_cast<int>(pixels.size()) / width;
    QImage image(width, height, QImage::Format_ARGB32);
    int i = 0;
    for (QRgb p : pixels) {
        image.setPixel(i % width, i / width, p);
        ++i;
    }
    ImageRecord record;
    record.width = static_cast<std::uint32_t>(width);
    record.height = static_cast<std::uint32_t>(height);
    record.memoryImage = memoryImageFromImage(image, true, 96);
    record.memoryImage->setEncoded({1, 2, 3});
    return record;
}

TEST(PictureImagePixelsTest, TheRecolouredCopyKeepsEveryPixelsAlphaAndNoEncodedBytes) {
    const ImageRecord source = recordOf(2, {0x00000000, 0x80102030, 0xFF000000, 0x00FFFFFF});
    ImageRecord copy;
    ASSERT_TRUE(setPictureImagePixels(&copy, source, 0x0000FF));  // red, in the low byte
    EXPECT_EQ(copy.width, 2u);
    EXPECT_EQ(copy.height, 2u);
    EXPECT_TRUE(copy.memoryImage->encoded().empty());
    const QRgb expected[] = {0x00000000, 0x80FF0000, 0xFFFF0000, 0x00FF0000};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(copy.pixels().pixel(i % 2, i / 2), expected[i]) << i;
    }
    EXPECT_EQ(source.pixels().pixel(1, 0), 0x80102030u) << "the source is left alone";
    // The border still repeats the recoloured edges.
    EXPECT_EQ(copy.memoryImage->bitmap().pixel(0, 0), expected[0]);
    EXPECT_EQ(copy.memoryImage->bitmap().pixel(3, 3), expected[3]);
    EXPECT_EQ(copy.memoryImage->bitmap().pixel(3, 1), expected[1]);
}

// Without a sketch the background of a picture's DIB is white.
TEST(PictureImagePixelsTest, APicturesDibIsCompositedOverTheBackground) {
    const ImageRecord image = recordOf(2, {0x00000000, 0xFF102030});
    GlobalMemoryHolder dib(pictureDibOnBackground(image));
    ASSERT_NE(dib.handle(), nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(globalLock(dib.handle()));
    EXPECT_EQ(loadU32(bytes + 40), 0xFFFFFFFFu);
    EXPECT_EQ(loadU32(bytes + 44), 0xFF102030u);
    globalUnlock(dib.handle());
    EXPECT_EQ(pictureDibOnBackground(ImageRecord{}), nullptr);
}

TEST(PictureImagePixelsTest, AnImageShowsOneColourWhenEveryPixelLiesNearItsBrightestOpaqueOne) {
    struct Case {
        const char* what;
        ImageRecord image;
        std::optional<ColorRef> colour;
    };
    const Case cases[] = {
        {"one colour", recordOf(2, {0xFF204060, 0xFF204060}), 0x604020},
        {"strokes on a transparent ground", recordOf(3, {0, 0xFFFF0000, 0x00FFFFFF}), 0x0000FF},
        // Opaque pixels 30 apart in one channel are 15 apart: near enough.
        {"near", recordOf(2, {0xFF101010, 0xFF2E1010}), 0x10102E},
        {"too far", recordOf(2, {0xFF101010, 0xFF301010}), std::nullopt},
        {"nothing drawn", recordOf(2, {0, 0}), std::nullopt},
    };
    for (const Case& c : cases) {
        ColorRef colour = 0xDEAD;
        EXPECT_EQ(pictureImageSingleColor(c.image, &colour), c.colour.has_value()) << c.what;
        if (c.colour) {
            EXPECT_EQ(colour, *c.colour) << c.what;
        }
    }
}

TEST(PictureImagePixelsTest, IconsLoadByTheirIndexAtTheirOwnPixelSize) {
    for (int index = 0; index < kPictureIconCount; ++index) {
        ImageRecord icon;
        ASSERT_TRUE(loadPictureIcon(index, &icon)) << index;
        EXPECT_EQ(icon.width, 16u);
        EXPECT_EQ(icon.height, 16u);
        EXPECT_EQ(icon.pixels().size(), QSize(16, 16));
    }
    ImageRecord none;
    for (int index : {-1, 5}) {
        EXPECT_FALSE(loadPictureIcon(index, &none)) << index;
    }
}

}  // namespace
}  // namespace trellion
