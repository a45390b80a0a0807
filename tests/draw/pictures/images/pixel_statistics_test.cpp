// Colour distance, the dominant-pixel test, recolouring and the alpha scan
// in bands.
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "core/tasks/worker_pool.h"
#include "draw/pictures/images/image_alpha_scan.h"
#include "draw/pictures/images/pixel_statistics.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::EngineTest;
using PixelStatisticsTest = EngineTest;

TEST_F(PixelStatisticsTest, ColourDistanceWeighsTranslucentPixelsDown) {
    struct Case {
        std::uint32_t a, b;
        float distance;
    };
    const Case cases[] = {
        {0xFF000000, 0xFFFFFFFF, 220.83647f},  // sqrt(3·255²) / (1 + 1)
        {0xFF102030, 0xFF102030, 0.0f},
        {0xFF000000, 0xFF0F0000, 7.5f},
        {0x7F000000, 0x7FFFFFFF, 110.41824f},  // 256/128 on each side
        {0x00000000, 0x00FFFFFF, 441.67294f / 512.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(pixelColorDistance(c.a, c.b), c.distance) << std::hex << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(pixelColorDistance(c.b, c.a), c.distance);
    }
}

TEST_F(PixelStatisticsTest, DominantPixelAllowsADistanceOfFifteen) {
    // Opaque pixels 30 apart in red lie 15 apart: still one colour; 32 apart
    // is 16: not. The first of equal brightness stays the choice.
    struct Case {
        std::vector<std::uint32_t> pixels;
        bool found;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {{0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030}, true, 0xFF102030},
        {{0xFF001020, 0xFF1E1020, 0xFF001020, 0xFF001020}, true, 0xFF001020},
        {{0xFF001020, 0xFF201020, 0xFF001020, 0xFF001020}, false, 0},
        // The most opaque wins over the brighter one.
        {{0x80FFFFFF, 0xFF000000, 0xFF000000, 0xFF000000}, false, 0},
        {{0x00000000, 0x00000000, 0x00000000, 0x00000000}, false, 0},
        // Transparent pixels lie near any colour.
        {{0x00000000, 0xFF405060, 0x00000000, 0xFF405060}, true, 0xFF405060},
    };
    for (const Case& c : cases) {
        std::uint32_t colour = 0;
        EXPECT_EQ(findDominantPixel(8, 2, c.pixels.data(), 2, &colour), c.found)
            << std::hex << c.pixels[1];
        if (c.found) {
            EXPECT_EQ(colour, c.colour);
        }
    }
    // Only the width is read of each row: the padding pixel differs.
    const std::uint32_t padded[] = {0xFF102030, 0xFFFFFFFF, 0xFF102030, 0x12345678};
    std::uint32_t colour = 0;
    EXPECT_TRUE(findDominantPixel(8, 2, padded, 1, &colour));
    EXPECT_EQ(colour, 0xFF102030u);
}

TEST_F(PixelStatisticsTest, RecolouringKeepsAlphaAndLeavesZeroPixels) {
    // Two rows of two pixels, each row followed by a pixel of padding.
    std::uint32_t pixels[] = {0x00000000, 0x80102030, 0xFF000000, 0x00FFFFFF, 0xDEADBEEF, 0x1};
    recolorPixels(12, 2, pixels, 2, 0x11AABBCC);
    const std::uint32_t expected[] = {0x00000000, 0x80AABBCC, 0xFF000000,
                                      0x00AABBCC, 0xDEAABBCC, 0x1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pixels[i], expected[i]) << i;
    }
}

TEST_F(PixelStatisticsTest, AlphaScanBandsCoverEveryRow) {
    EXPECT_EQ(alphaScanBandsWanted(100, 63), 1);
    EXPECT_EQ(alphaScanBandsWanted(100, 640), 10);
    EXPECT_EQ(alphaScanBandsWanted(257, 640), 20);
    EXPECT_EQ(alphaScanBandsWanted(257, 10), 1);
    struct Case {
        int transparentRow;  // -1: none
        bool transparent;
    };
    // 300 rows in four bands of 75; the last row belongs to the last band.
    const Case cases[] = {{-1, false}, {0, true}, {150, true}, {299, true}};
    for (int processors : {1, 4}) {
        shutdownWorkerPool();
        setProcessorCount(processors);
        for (const Case& c : cases) {
            QImage image(300, 300, QImage::Format_ARGB32);
            image.fill(0xFF000000);
            if (c.transparentRow >= 0) {
                image.setPixel(299, c.transparentRow, 0x7E000000);
            }
            AlphaScan scan;
            const std::int32_t workers = scanImageAlpha(image, &scan);
            EXPECT_EQ(workers, processors);
            EXPECT_TRUE(scan.hasOpaque);
            EXPECT_EQ(scan.hasTransparent, c.transparent) << processors << " " << c.transparentRow;
        }
    }
    QImage clear(10, 10, QImage::Format_ARGB32);
    clear.fill(0x00FFFFFF);
    AlphaScan scan;
    scanImageAlpha(clear, &scan);
    EXPECT_FALSE(scan.hasOpaque);
    EXPECT_TRUE(scan.hasTransparent);
}

}  // namespace
}  // namespace trellion
