// Resampling a picture at fractional coordinates: the row and column weights
// in 256ths, the two diagonal taps weighted by their alpha, and the
// background colour where both taps are transparent; and the bounds of a
// crop polygon held to the image.
#include <gtest/gtest.h>

#include "draw/pictures/images/image_table.h"
#include "draw/pictures/picture_crop.h"
#include "draw/pictures/mesh/picture_resampling.h"
#include "../../draw_test_support.h"

namespace trellion {
namespace {

constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;
constexpr std::uint32_t kOpaqueBlue = 0xFF0000FF;
constexpr std::uint32_t kClear = 0x00000000;

// A 2 × 2 image: p at the top-left, q at the bottom-right, the others
// transparent.
QImage diagonalPair(std::uint32_t p, std::uint32_t q) {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(0, 0, p);
    image.setPixel(1, 1, q);
    return image;
}

using PictureResamplingTest = testing::DrawTest;

TEST_F(PictureResamplingTest, RowWeightsAreTruncated256ths) {
    const LockedPicturePixels lock(QImage(3, 2, QImage::Format_ARGB32));
    struct Case {
        double y;
        int rowA, rowB, weightA;
    };
    const Case cases[] = {
        {0.0, 0, 1, 256}, {0.3, 0, 1, 179}, {0.5, 0, 1, 128}, {0.999, 0, 1, 0},
        // The last row pairs with itself; reaching the height stays on it.
        {1.25, 1, 1, 192}, {2.0, 1, 1, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        PictureRowPair rows;
        ASSERT_TRUE(preparePictureRows(lock, c.y, &rows));
        EXPECT_EQ(rows.rowA, reinterpret_cast<const std::uint32_t*>(lock.pixels.constScanLine(c.rowA)));
        EXPECT_EQ(rows.rowB, reinterpret_cast<const std::uint32_t*>(lock.pixels.constScanLine(c.rowB)));
        EXPECT_EQ(rows.weightA, c.weightA);
        EXPECT_EQ(rows.weightB, 256 - c.weightA);
    }
    PictureRowPair rows;
    EXPECT_FALSE(preparePictureRows(LockedPicturePixels(QImage()), 0.0, &rows));
}

TEST_F(PictureResamplingTest, TapsBlendByAlphaAndFallBackToTheBackground) {
    struct Case {
        const char* name;
        std::uint32_t p, q;
        double x, y;
        std::uint32_t expected;
    };
    const Case cases[] = {
        // Opaque and transparent: the opaque colour at about half its alpha.
        {"opaque beside transparent", kOpaqueRed, kClear, 0.5, 0.5, 0x7FFF0000},
        {"transparent beside opaque", kClear, kOpaqueBlue, 0.5, 0.5, 0x7F0000FF},
        // Weights 384 and 128 of 512: red 255 × 3/4, blue 255 / 4, truncated.
        {"two opaque taps", kOpaqueRed, kOpaqueBlue, 0.25, 0.25, 0xFFBF003F},
        {"on the first tap", kOpaqueRed, kOpaqueBlue, 0.0, 0.0, 0xFFFF0000},
        // Nothing to weigh: white (no sketch) at alpha 0.
        {"two transparent taps", kClear, kClear, 0.5, 0.5, 0x00FFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LockedPicturePixels lock(diagonalPair(c.p, c.q));
        PictureRowPair rows;
        ASSERT_TRUE(preparePictureRows(lock, c.y, &rows));
        EXPECT_EQ(samplePicturePixel(rows, c.x), c.expected);
    }
}

TEST_F(PictureResamplingTest, TransparentTapsTakeTheCurrentSketchBackground) {
    testing::FakeSketchServices sketches;
    testing::FakeSketch sketch;
    sketch.background = makeColorRef(10, 20, 30);
    sketches.current = &sketch;
    SketchServices* previous = sketchServices();
    setSketchServices(&sketches);
    const LockedPicturePixels lock(diagonalPair(kClear, kClear));
    PictureRowPair rows;
    ASSERT_TRUE(preparePictureRows(lock, 0.5, &rows));
    EXPECT_EQ(samplePicturePixel(rows, 0.5), 0x000A141Eu);
    setSketchServices(previous);
}

TEST_F(PictureResamplingTest, CropBoundsAreHeldToTheImage) {
    ImageRecord source;
    source.memoryImage = newMemoryImage(24, 16);
    source.memoryImage->bitmap().fill(Qt::red);
    source.width = 24;
    source.height = 16;
    struct Case {
        const char* name;
        std::vector<PointD> points;
        bool drawn;
        QPoint origin;
        QSize size;
    };
    const Case cases[] = {
        {"wholly left of 0", {{-9, 1}, {-0.5, 1}, {-3, 8}}, false, {}, {}},
        {"wholly below the image", {{1, 16}, {9, 17}, {3, 30}}, false, {}, {}},
        {"floor and ceiling", {{1.5, 2.2}, {7.1, 2.9}, {3.9, 9.01}}, true, {1, 2}, {7, 8}},
        {"held to the image", {{-5, -5}, {40, 3}, {10, 30}}, true, {0, 0}, {24, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageRecord destination;
        destination.memoryImage = newMemoryImage(1, 1);
        destination.memoryImage->setEncoded({1, 2, 3});
        QPoint origin;
        ASSERT_EQ(pictureQuadBounds(source, static_cast<int>(c.points.size()), c.points.data(),
                                    &destination, &origin),
                  c.drawn);
        if (c.drawn) {
            EXPECT_EQ(origin, c.origin);
            EXPECT_EQ(destination.pixels().size(), c.size);
            EXPECT_EQ(QSize(static_cast<int>(destination.width), static_cast<int>(destination.height)),
                      c.size);
            // Its pixels changed: the encoded bytes no longer hold them.
            EXPECT_TRUE(destination.memoryImage->encoded().empty());
        }
    }
    // A destination of the right size keeps its image.
    ImageRecord destination;
    destination.memoryImage = newMemoryImage(7, 8);
    const uchar* pixels = destination.memoryImage->bitmap().constBits();
    const PointD triangle[] = {{1.5, 2.2}, {7.1, 2.9}, {3.9, 9.01}};
    QPoint origin;
    ASSERT_TRUE(pictureQuadBounds(source, 3, triangle, &destination, &origin));
    EXPECT_EQ(destination.memoryImage->bitmap().constBits(), pixels);
}

}  // namespace
}  // namespace trellion
