// One triangle at a time: which pixels it fills (centres inside, top and
// left edges in, either winding), how its corners' colours shade it, and how
// it composes over what is there.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "draw/backbuffer/triangle_rasterizer.h"

namespace trellion {
namespace {

constexpr int kSize = 16;

struct Pixels {
    std::vector<std::uint32_t> data = std::vector<std::uint32_t>(kSize * kSize, 0u);
    RasterTarget target(int clipRight = kSize, int clipBottom = kSize) {
        return {data.data(), kSize, kSize, kSize * 4, clipRight, clipBottom};
    }
    std::uint32_t at(int x, int y) const { return data[static_cast<std::size_t>(y * kSize + x)]; }
    int filled() const {
        int n = 0;
        for (std::uint32_t p : data) {
            n += p != 0 ? 1 : 0;
        }
        return n;
    }
};

constexpr std::uint32_t kOpaqueRed = 0xFFFF0000u;

TEST(TriangleRasterizerTest, FillsPixelsWhoseCentresAreInside) {
    struct Case {
        const char* name;
        RasterVertex a, b, c;
        int filled;
    };
    const Case cases[] = {
        // The halves of a 4 × 4 square: the four centres on the diagonal go
        // to the half whose left edge it is.
        {"lower half, diagonal on its right",
         {0, 0, kOpaqueRed},
         {4, 4, kOpaqueRed},
         {0, 4, kOpaqueRed},
         6},
        {"upper half, diagonal on its left",
         {0, 0, kOpaqueRed},
         {4, 0, kOpaqueRed},
         {4, 4, kOpaqueRed},
         10},
        {"no pixel centre inside",
         {0.6f, 0.6f, kOpaqueRed},
         {0.9f, 0.6f, kOpaqueRed},
         {0.6f, 0.9f, kOpaqueRed},
         0},
        {"degenerate", {1, 1, kOpaqueRed}, {5, 5, kOpaqueRed}, {9, 9, kOpaqueRed}, 0},
        {"not a number",
         {1, 1, kOpaqueRed},
         {std::numeric_limits<float>::quiet_NaN(), 5, kOpaqueRed},
         {1, 9, kOpaqueRed},
         0},
        {"far beyond the target",
         {-1e9f, -1e9f, kOpaqueRed},
         {1e9f, 0, kOpaqueRed},
         {0, 1e9f, kOpaqueRed},
         0},
        // Centres with x + y < 4 are in; those on x + y = 4 lie on its
        // lower right edge and are out.
        {"partly outside the target",
         {-8, -8, kOpaqueRed},
         {12, -8, kOpaqueRed},
         {-8, 12, kOpaqueRed},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool reversed : {false, true}) {
            Pixels pixels;
            if (reversed) {
                rasterizeTriangle(pixels.target(), c.a, c.c, c.b);
            } else {
                rasterizeTriangle(pixels.target(), c.a, c.b, c.c);
            }
            EXPECT_EQ(pixels.filled(), c.filled) << (reversed ? "reversed winding" : "");
        }
    }
}

TEST(TriangleRasterizerTest, TrianglesSharingAnEdgeComposeEachPixelOnce) {
    // Half-transparent: a pixel composed twice would come out darker.
    const std::uint32_t half = 0x80402010u;
    Pixels pixels;
    const RasterVertex tl{2, 2, half}, tr{10, 2, half}, br{10, 10, half}, bl{2, 10, half};
    rasterizeTriangle(pixels.target(), tl, bl, tr);
    rasterizeTriangle(pixels.target(), bl, tr, br);
    // A second pair along the other diagonal, placed beside the first.
    const RasterVertex tl2{10, 2, half}, tr2{14, 2, half}, br2{14, 6, half}, bl2{10, 6, half};
    rasterizeTriangle(pixels.target(), tl2, tr2, br2);
    rasterizeTriangle(pixels.target(), tl2, br2, bl2);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool inside =
                (x >= 2 && x < 10 && y >= 2 && y < 10) || (x >= 10 && x < 14 && y >= 2 && y < 6);
            ASSERT_EQ(pixels.at(x, y), inside ? half : 0u) << x << ", " << y;
        }
    }
}

TEST(TriangleRasterizerTest, ShadesLinearlyBetweenItsCorners) {
    Pixels pixels;
    // Red fades out to the right, blue grows downwards; alpha stays opaque.
    rasterizeTriangle(pixels.target(), {0, 0, 0xFFFF0000u}, {16, 0, 0xFF000000u},
                      {0, 16, 0xFF0000FFu});
    struct Probe {
        int x, y;
    };
    for (const Probe p : {Probe{0, 0}, Probe{7, 0}, Probe{3, 10}, Probe{0, 14}}) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y);
        const float cx = static_cast<float>(p.x) + 0.5f, cy = static_cast<float>(p.y) + 0.5f;
        const auto red = static_cast<int>(std::lround(255 * (1 - cx / 16 - cy / 16)));
        const auto blue = static_cast<int>(std::lround(255 * cy / 16));
        const std::uint32_t got = pixels.at(p.x, p.y);
        EXPECT_EQ(got >> 24, 0xFFu);
        EXPECT_NEAR(static_cast<int>((got >> 16) & 0xFF), red, 1);
        EXPECT_NEAR(static_cast<int>(got & 0xFF), blue, 1);
    }
}

TEST(TriangleRasterizerTest, ComposesWithOneAndOneMinusSourceAlpha) {
    struct Case {
        std::uint32_t below, source, expected;
    };
    const Case cases[] = {
        {0x00000000u, 0x80FF8000u, 0x80FF8000u},  // over the clear: the colour as it is
        {0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u},  // opaque replaces
        {0xFF0000FFu, 0x80FF0000u, 0xFFFF007Fu},  // blue keeps 127/255 of itself
        {0xFFFFFFFFu, 0x00000000u, 0xFFFFFFFFu},  // nothing over anything
    };
    for (const Case& c : cases) {
        Pixels pixels;
        std::fill(pixels.data.begin(), pixels.data.end(), c.below);
        rasterizeTriangle(pixels.target(), {0, 0, c.source}, {16, 0, c.source}, {0, 16, c.source});
        EXPECT_EQ(pixels.at(1, 1), c.expected) << std::hex << c.below << " " << c.source;
    }
}

TEST(TriangleRasterizerTest, StaysInsideTheClipRectangle) {
    Pixels pixels;
    rasterizeTriangle(pixels.target(5, 3), {-4, -4, kOpaqueRed}, {40, -4, kOpaqueRed},
                      {-4, 40, kOpaqueRed});
    EXPECT_EQ(pixels.filled(), 15);
    EXPECT_EQ(pixels.at(4, 2), kOpaqueRed);
    EXPECT_EQ(pixels.at(5, 2), 0u);
    EXPECT_EQ(pixels.at(4, 3), 0u);
}

}  // namespace
}  // namespace trellion
