// The pixel rules the drawing code relies on, pinned on real images.
#include <gtest/gtest.h>

#include <numbers>

#include "draw/shapes/primitives/current_state_shapes.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/primitives/gdiplus_shapes.h"
#include "draw/text/notation_marks.h"
#include "../draw_test_support.h"

namespace trellion {
namespace {

using testing::DrawTest;
using testing::TestCanvas;

using PixelConventionsTest = DrawTest;

// The tests draw small figures on a white canvas and read back which pixels changed, for two
// routes: immediate calls on the device context and anti-aliased calls through a port. The
// immediate route leaves out end pixels and right and bottom edges. Several calls take their input
// from drawingState(), such as the current colour, the opacity or the context for inverted lines,
// so a test sets those first. Where a test reads the canvas image itself, it finishes the surface
// beforehand.
TEST_F(PixelConventionsTest, ImmediateLinesLeaveOutTheirEndPixel) {
    TestCanvas canvas;
    canvas.dc->moveTo(10, 20);
    canvas.dc->lineTo(20, 20);
    canvas.dc->moveTo(30, 5);
    canvas.dc->lineTo(30, 9);
    const std::vector<int> horizontal = canvas.markedInRow(20);
    ASSERT_FALSE(horizontal.empty());
    EXPECT_EQ(horizontal.front(), 10);
    EXPECT_EQ(horizontal.back(), 19);
    EXPECT_EQ(horizontal.size(), 10u);
    EXPECT_EQ(canvas.markedInColumn(30), (std::vector<int>{5, 6, 7, 8}));
}

TEST_F(PixelConventionsTest, ImmediateRectanglesCoverLeftToRightMinusOne) {
    TestCanvas canvas;
    GdiObject* brush = createSolidBrush(makeColorRef(255, 0, 0));
    canvas.dc->selectObject(brush);
    // The selected pen draws the outline and the selected brush fills inside it; fillRect below
    // takes its brush as an argument and draws no outline.
    canvas.dc->rectangle(10, 10, 20, 15);
    canvas.dc->fillRect({30, 30, 33, 32}, brush);
    // A GDI object must not be deleted while a context has it selected, so a stock brush takes its
    // place first.
    canvas.dc->selectObject(stockObject(StockObject::WhiteBrush));
    deleteObject(brush);

    EXPECT_EQ(canvas.markedInRow(12).front(), 10);
    EXPECT_EQ(canvas.markedInRow(12).back(), 19);
    EXPECT_EQ(canvas.markedInColumn(12).front(), 10);
    EXPECT_EQ(canvas.markedInColumn(12).back(), 14);
    EXPECT_EQ(canvas.pixel(10, 12), qRgb(0, 0, 0));    // the pen's outline
    EXPECT_EQ(canvas.pixel(12, 12), qRgb(255, 0, 0));  // the brush inside
    EXPECT_EQ(canvas.markedInRow(31), (std::vector<int>{30, 31, 32}));
    EXPECT_EQ(canvas.markedInColumn(31), (std::vector<int>{30, 31}));
}

TEST_F(PixelConventionsTest, AntiAliasedWholeCoordinatesAreWholePixelsAfterTheHalfPixelShift) {
    TestCanvas canvas;
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    // fillRectCurrentColor takes no port: it draws on the current one, with the colour and opacity
    // set below.
    setCurrentPort(&port);
    drawingState().current.color = makeColorRef(0, 0, 255);
    drawingState().current.opacity = 1.0f;
    fillRectCurrentColor(10, 10, 14, 12);
    closePortGraphics(&port);

    // Exactly the pixels 10..13 x 10..11, fully covered, nothing blurred.
    EXPECT_EQ(canvas.markedCount(), 8);
    // The count of 8 is 4 columns by 2 rows; an edge falling between pixels would mark more than
    // that, in paler shades.
    EXPECT_EQ(canvas.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(13, 11), qRgb(0, 0, 255));
}

TEST_F(PixelConventionsTest, AntiAliasedAnglesRunClockwiseOnScreen) {
    TestCanvas canvas;
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    // A quarter pie from east (0) to south (pi/2) fills the lower right.
    fillPieInCircle(QBrush(Qt::black), 20, 0, std::numbers::pi / 2, {32, 32}, &port);
    closePortGraphics(&port);
    // The probe lies 8 right of and 8 below the centre, about 11 pixels out and well within the
    // radius of 20. The other three mirror it into the remaining quarters.
    EXPECT_EQ(canvas.pixel(40, 40), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(40, 24), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(24, 40), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(24, 24), qRgb(255, 255, 255));
}

TEST_F(PixelConventionsTest, ImmediateArcsRunCounterClockwiseBetweenTheirRays) {
    TestCanvas canvas;
    // From the ray to the east to the ray to the north, counter-clockwise:
    // the upper right quarter only.
    canvas.dc->arc(12, 12, 52, 52, 60, 32, 32, 0);
    // The box has its centre at (32, 32) and a radius of 20. The last four arguments only give
    // directions, through (60, 32) and (32, 0), and need not lie on the circle. The quarter test
    // below allows a pixel of slack beside the centre lines.
    int upperRight = 0;
    int elsewhere = 0;
    canvas.surface->finish();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (canvas.image.pixel(x, y) != qRgb(255, 255, 255)) {
                (x >= 31 && y <= 33 ? upperRight : elsewhere)++;
            }
        }
    }
    // A quarter of this circle is about 31 pixels long, so more than 20 shows a whole quarter and
    // not a fragment.
    EXPECT_GT(upperRight, 20);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(PixelConventionsTest, XorCaretInvertsAndDrawingItTwiceRestores) {
    TestCanvas canvas;
    canvas.image.setPixel(5, 5, qRgb(10, 200, 30));
    const QImage before = canvas.image.copy();
    drawingState().xorDrawingDC = canvas.dc.get();
    // Without a port the line goes straight to the xor context set above.
    drawXorLine(nullptr, {5, 2}, {5, 12}, false);
    EXPECT_EQ(canvas.pixel(5, 3), qRgb(0, 0, 0));
    // Each channel becomes 255 minus itself: 10, 200, 30 turn into 245, 55, 225, and white turns
    // black. Doing it again gives the old value, which is how the caret is erased.
    EXPECT_EQ(canvas.pixel(5, 5), qRgb(245, 55, 225));
    EXPECT_EQ(canvas.pixel(5, 12), qRgb(255, 255, 255));  // end pixel left out
    drawXorLine(nullptr, {5, 2}, {5, 12}, false);
    canvas.surface->finish();
    EXPECT_EQ(canvas.image, before);
    // The raster operation was only for the caret.
    EXPECT_EQ(canvas.dc->rop2(), kRopCopyPen);
}

TEST_F(PixelConventionsTest, XorLineOnAPortNeedsThePortToTargetTheXorContext) {
    TestCanvas canvas;
    TestCanvas other;
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    port.targetDC = canvas.dc.get();
    // Set so that the last check can show the call leaves the port in the mode it found.
    setPortMode(&port, kPortModeGdiplus);
    drawingState().xorDrawingDC = other.dc.get();
    // The port targets one context and the xor context is another, so nothing is drawn, on the
    // port's canvas at least.
    drawXorLine(&port, {1, 1}, {1, 9}, true);
    EXPECT_EQ(canvas.markedCount(), 0);
    drawingState().xorDrawingDC = canvas.dc.get();
    drawXorLine(&port, {1, 1}, {1, 9}, true);
    // From 1 to 9 without the end pixel makes 8.
    EXPECT_EQ(canvas.markedCount(), 8);
    EXPECT_EQ(port.mode, kPortModeGdiplus);
    closePortGraphics(&port);
}

}  // namespace
}  // namespace trellion
