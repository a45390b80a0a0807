// The pixel buffer: covering, scrolling, fading and drawing its dirty part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "draw/render/pixel_buffer.h"
#include "../draw_test_support.h"

namespace trellion {
namespace {

using testing::DrawTest;
using testing::TestCanvas;

using PixelBufferTest = DrawTest;

// Coordinates are relative to the buffer's window, not the view: with the origin at (10, 20), view
// pixel (12, 22) is (2, 2). Indexing by width assumes rows without padding. The reference serves
// both for reading and for planting test pixels, and needs a bitmap to be present.
std::uint32_t& pixelAt(VQDPixelBuffer& buffer, int x, int y) {
    return reinterpret_cast<std::uint32_t*>(buffer.bitmap->pixels())[y * buffer.width + x];
}

TEST_F(PixelBufferTest, TheBitmapIsPremultipliedOverTheBuffersOwnMemory) {
    VQDPixelBuffer buffer;
    // The arguments are edges, with right and bottom exclusive: 30 - 10 gives 20 columns and 25 -
    // 20 gives 5 rows.
    coverPixelBufferRect(10, 20, 30, 25, &buffer);
    ASSERT_TRUE(buffer.bitmap);
    EXPECT_EQ(buffer.originX, 10);
    EXPECT_EQ(buffer.originY, 20);
    EXPECT_EQ(buffer.width, 20);
    EXPECT_EQ(buffer.height, 5);
    const QImage& image = buffer.bitmap->image();
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    // 20 pixels of 4 bytes leave no padding at a row's end, which pixelAt relies on.
    EXPECT_EQ(image.bytesPerLine(), 80);
    EXPECT_EQ(image.constBits(), buffer.bitmap->pixels());

    // Drawing in view coordinates lands on the buffer's pixels.
    std::unique_ptr<Graphics> graphics = graphicsForPixelBuffer(&buffer);
    graphics->setSmoothing(false);
    graphics->fillPath(QBrush(Qt::red), [] {
        QPainterPath path;
        path.addRect(QRectF(11.5, 21.5, 1, 1));  // pixel (12, 22) after the half-pixel shift
        return path;
    }());
    // The Graphics goes first and the surface is finished after it, so that the drawing has
    // reached memory before the pixel is read directly.
    graphics.reset();
    buffer.bitmap->surface()->finish();
    EXPECT_EQ(pixelAt(buffer, 2, 2), 0xFFFF0000u);
}

TEST_F(PixelBufferTest, CoveringGrowsToTheUnionOnlyWhenOneRangeHoldsTheOther) {
    VQDPixelBuffer buffer;
    coverPixelBufferRect(0, 0, 10, 10, &buffer);
    pixelAt(buffer, 3, 4) = 0xFF00FF00u;
    // Kept for comparing addresses alone; it must not be dereferenced once the buffer has grown,
    // as the old bitmap may be gone.
    const auto* before = buffer.bitmap.get();
    coverPixelBufferRect(2, 2, 8, 10, &buffer);  // already covered
    EXPECT_EQ(buffer.bitmap.get(), before);

    // The old columns 0 to 10 lie inside -5 to 10 and the rows are equal, so the union is 15 wide.
    // The pixel planted at x 3 is now 3 - (-5) = 8 from the left.
    coverPixelBufferRect(-5, 0, 10, 10, &buffer);  // wider, same rows: the union
    EXPECT_EQ(buffer.originX, -5);
    EXPECT_EQ(buffer.width, 15);
    EXPECT_EQ(pixelAt(buffer, 8, 4), 0xFF00FF00u);  // kept where it was on the view

    // Columns -10 to 0 against -5 to 10, and rows 5 to 20 against 0 to 10: neither range holds the
    // other, so the buffer takes the new rectangle alone, 10 by 15.
    coverPixelBufferRect(-10, 5, 0, 20, &buffer);  // overlaps on neither axis in full
    EXPECT_EQ(buffer.originX, -10);
    EXPECT_EQ(buffer.originY, 5);
    EXPECT_EQ(buffer.width, 10);
    EXPECT_EQ(buffer.height, 15);
}

TEST_F(PixelBufferTest, ScrollingMovesTheWindowWhileTheDrawingStays) {
    VQDPixelBuffer buffer;
    coverPixelBufferRect(0, 0, 8, 6, &buffer);
    pixelAt(buffer, 5, 3) = 0xFF0000FFu;
    pixelAt(buffer, 0, 0) = 0xFF00FF00u;
    // The origin moves to (2, 1), so the pixel at view (5, 3) is found at (3, 2), while the one at
    // (0, 0) would fall at (-2, -1), outside the window.
    scrollPixelBuffer(&buffer, 2, 1);
    EXPECT_EQ(buffer.originX, 2);
    EXPECT_EQ(buffer.originY, 1);
    EXPECT_EQ(pixelAt(buffer, 3, 2), 0xFF0000FFu);
    int set = 0;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            set += pixelAt(buffer, x, y) != 0;
        }
    }
    EXPECT_EQ(set, 1);  // the corner pixel left the window, nothing wrapped in

    // The origin goes back to x = -1, which puts the pixel at 5 + 1 = 6. The columns that come in
    // at the left must be clear.
    scrollPixelBuffer(&buffer, -3, 0);
    EXPECT_EQ(pixelAt(buffer, 6, 2), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(buffer, 0, 2), 0u);

    // A whole width moves the origin and keeps every pixel.
    scrollPixelBuffer(&buffer, 8, 0);
    EXPECT_EQ(buffer.originX, 7);
    EXPECT_EQ(pixelAt(buffer, 6, 2), 0xFF0000FFu);
}

TEST_F(PixelBufferTest, FadingScalesTheNonZeroBytesOfTheDirtyPartOnly) {
    VQDPixelBuffer buffer;
    coverPixelBufferRect(0, 0, 4, 1, &buffer);
    // Four non-zero bytes: three of 16 and one of 1, the last small enough to fade to nothing in
    // one step.
    pixelAt(buffer, 0, 0) = 0x10100110u;
    pixelAt(buffer, 3, 0) = 0x10101010u;
    fadePixelBufferRect(&buffer, 0.9375f);  // no dirty part yet
    EXPECT_EQ(pixelAt(buffer, 0, 0), 0x10100110u);
    // Unlike covering, this takes a width and a height: pixels 0 and 1 become dirty and pixel 3
    // stays outside.
    growPixelBufferDirtyRect(0, 0, 2, 1, &buffer);
    fadePixelBufferRect(&buffer, 0.9375f);
    EXPECT_EQ(pixelAt(buffer, 0, 0), 0x0F0F000Fu);  // 16 -> 15, 1 -> 0
    EXPECT_EQ(pixelAt(buffer, 3, 0), 0x10101010u);
}

// The fade as it was written first, byte by byte with zeros left alone: the
// reference the fast loop must match.
void fadeByteByByte(VQDPixelBuffer& buffer, float factor) {
    // The factor becomes whole 256ths, rounded down: 0.99 gives 253. It must be below 1, since 256
    // does not fit the byte.
    const int f = static_cast<std::uint8_t>(static_cast<int>(factor * 256));
    // The dirty rectangle is in view coordinates and may overhang the window, so it is clipped and
    // then made relative to the origin. In the 64 wide case, dirty columns -4 to 96 become 0 to
    // 64.
    const int left = std::max(buffer.dirtyX, buffer.originX) - buffer.originX;
    const int top = std::max(buffer.dirtyY, buffer.originY) - buffer.originY;
    const int right = std::min(buffer.dirtyX + buffer.dirtyWidth, buffer.originX + buffer.width) -
                      buffer.originX;
    const int bottom =
        std::min(buffer.dirtyY + buffer.dirtyHeight, buffer.originY + buffer.height) -
        buffer.originY;
    for (int row = top; row < bottom; ++row) {
        for (int x = left * 4; x < right * 4; ++x) {
            std::uint8_t& byte = buffer.bitmap->pixels()[row * buffer.bitmap->stride() + x];
            if (byte != 0) {
                byte = static_cast<std::uint8_t>((byte * f) >> 8);
            }
        }
    }
}

TEST_F(PixelBufferTest, FadingGivesTheBytesOfTheByteByByteFadeOnATableOfLayers) {
    struct Case {
        int width, height;
        int dirtyX, dirtyY, dirtyWidth, dirtyHeight;
        float factor;
    };
    // The odd widths leave a remainder for a loop that takes several pixels at once. One dirty
    // rectangle overhangs both sides, one is just the last pixel, and a factor of 0 must empty its
    // part.
    const Case cases[] = {
        {1, 1, 0, 0, 1, 1, 0.9375f},        {3, 2, 0, 0, 3, 2, 0.5f},
        {17, 5, 1, 1, 15, 3, 0.9375f},      {64, 9, -4, 2, 100, 5, 0.99f},
        {33, 33, 10, 0, 7, 33, 0.0f},       {160, 100, 0, 0, 160, 100, 0.9375f},
        {31, 7, 30, 6, 1, 1, 0.75f},        {200, 3, 5, 0, 190, 3, 0.999f},
    };
    for (const Case& c : cases) {
        VQDPixelBuffer fast;
        VQDPixelBuffer slow;
        coverPixelBufferRect(0, 0, c.width, c.height, &fast);
        coverPixelBufferRect(0, 0, c.width, c.height, &slow);
        // Seeding from the size gives a case the same bytes on each run; the unsigned arithmetic
        // wraps by definition.
        std::uint32_t seed = static_cast<std::uint32_t>(c.width * 7919 + c.height);
        for (int i = 0; i < c.width * c.height * 4; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Many zeros, many full bytes and everything between.
            const std::uint32_t pick = seed >> 24;
            // The top byte picks the kind: a quarter of its values give 0, an eighth give 255, and
            // the rest take another byte of the seed.
            const auto value = static_cast<std::uint8_t>(pick < 64 ? 0 : pick < 96 ? 255 : seed >> 8);
            fast.bitmap->pixels()[i] = value;
            slow.bitmap->pixels()[i] = value;
        }
        growPixelBufferDirtyRect(c.dirtyX, c.dirtyY, c.dirtyWidth, c.dirtyHeight, &fast);
        growPixelBufferDirtyRect(c.dirtyX, c.dirtyY, c.dirtyWidth, c.dirtyHeight, &slow);
        // Repeating lets the rounding down pile up: at 0.9375 a byte of 255 goes to 239, 224 and
        // then 210, so a loop that rounds otherwise drifts apart.
        for (int step = 0; step < 3; ++step) {
            fadePixelBufferRect(&fast, c.factor);
            fadeByteByByte(slow, c.factor);
        }
        const std::size_t size = std::size_t(c.width) * std::size_t(c.height) * 4;
        // The whole buffer is compared, so a byte changed outside the dirty part fails too.
        EXPECT_EQ(std::memcmp(fast.bitmap->pixels(), slow.bitmap->pixels(), size), 0)
            << c.width << " x " << c.height << " at " << c.factor;
    }
}

TEST_F(PixelBufferTest, DrawingCopiesOnlyTheDirtyPartInsideTheRectangle) {
    VQDPixelBuffer buffer;
    coverPixelBufferRect(10, 10, 30, 30, &buffer);
    // With all pixels inked, just the dirty part and the target rectangle can limit what shows on
    // the canvas.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            pixelAt(buffer, x, y) = 0xFF000000u;
        }
    }
    TestCanvas canvas;
    std::unique_ptr<Graphics> target = Graphics::onDeviceContext(canvas.dc.get());
    drawPixelBufferRect(&buffer, target.get(), 0, 0, 64, 64);
    EXPECT_EQ(canvas.markedCount(), 0);  // empty dirty rectangle

    growPixelBufferDirtyRect(12, 12, 4, 4, &buffer);
    growPixelBufferDirtyRect(0, 0, 0, 5, &buffer);  // empty: ignored
    // The union runs from 12 to 22 across and 12 to 16 down, including the gap between the two
    // parts. Had the empty rectangle counted, dirtyX would be 0.
    growPixelBufferDirtyRect(20, 14, 2, 2, &buffer);
    EXPECT_EQ(buffer.dirtyX, 12);
    EXPECT_EQ(buffer.dirtyWidth, 10);
    // The right edge at 15 cuts the dirty columns to 12, 13 and 14, while the rows keep their full
    // 12 to 15.
    drawPixelBufferRect(&buffer, target.get(), 0, 0, 15, 64);
    EXPECT_EQ(canvas.markedInRow(13), (std::vector<int>{12, 13, 14}));
    EXPECT_EQ(canvas.markedInColumn(13), (std::vector<int>{12, 13, 14, 15}));
}

TEST_F(PixelBufferTest, ClearingEmptiesPixelsAndDirtyRectangle) {
    VQDPixelBuffer buffer;
    coverPixelBufferRect(0, 0, 3, 3, &buffer);
    pixelAt(buffer, 1, 1) = 0xFFFFFFFFu;
    growPixelBufferDirtyRect(0, 0, 3, 3, &buffer);
    // Clearing keeps the bitmap, so its pixels can still be read; releasing drops it, and pixelAt
    // must not be used after that.
    clearPixelBuffer(&buffer);
    EXPECT_EQ(pixelAt(buffer, 1, 1), 0u);
    EXPECT_TRUE(buffer.dirtyIsEmpty());
    releasePixelBitmap(&buffer);
    EXPECT_FALSE(buffer.bitmap);
}

}  // namespace
}  // namespace trellion
