// Translucent frames and the shapes of angle markers: what their colour,
// highlight, arrow and print-scale rules put on the pixels.
#include <gtest/gtest.h>

#include <numbers>

#include "draw/shapes/geometric_kinds/angle_marker_shapes.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/shapes/primitives/translucent_frames.h"
#include "../../draw_test_support.h"

namespace trellion {
namespace {

constexpr double kExactPi = std::numbers::pi;
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kEmphasis = qRgb(250, 5, 5);

class MarkerShapesTest : public testing::PortOnCanvasTest {
  protected:
    MarkerShapesTest() : PortOnCanvasTest(80) {}
    int count(QRgb color) {
        canvas.surface->finish();
        int n = 0;
        for (int y = 0; y < canvas.image.height(); ++y) {
            for (int x = 0; x < canvas.image.width(); ++x) {
                n += canvas.image.pixel(x, y) == color;
            }
        }
        return n;
    }

    const ColorRef navy = makeColorRef(0, 0, 128);
};

TEST_F(MarkerShapesTest, TextEditFrameFillsOverItsOutlineAndHasAFivePixelHandle) {
    drawTextEditFrame({10, 10, 60, 40}, &port, true);
    EXPECT_EQ(port.mode, kPortModeGdi);
    EXPECT_EQ(canvas.pixel(35, 25), kWhite);  // the background fill, nearly opaque
    EXPECT_NE(canvas.pixel(35, 9), kWhite);   // the outer half of the dotted line
    for (int x : {55, 58}) {
        EXPECT_EQ(canvas.pixel(x, 35), qRgb(0, 0, 255));
        EXPECT_EQ(canvas.pixel(x, 38), qRgb(0, 0, 255));
    }
    EXPECT_EQ(canvas.pixel(54, 37), kWhite);
    EXPECT_EQ(canvas.pixel(56, 34), kWhite);

    drawDottedFrame(&port, 10, 50, 60, 70, makeColorRef(0, 0, 0), makeColorRef(0, 0, 0));
    EXPECT_EQ(canvas.pixel(35, 60), qRgb(39, 39, 39));  // black at 0xD8 over white
}

TEST_F(MarkerShapesTest, ArcWithoutFillDrawsOnlyItsArc) {
    drawAngleMarkerArc(&port, {20, 20}, 0, 1.0f, 0.0f, &navy, 0, 30, 0, kExactPi / 2);
    EXPECT_EQ(canvas.pixel(30, 30), kWhite);
    EXPECT_NE(canvas.pixel(50, 20), kWhite);
    EXPECT_EQ(port.mode, kPortModeGdi);
}

TEST_F(MarkerShapesTest, HighlightWidensAndRecoloursOnlyAnOutlinedMarker) {
    drawAngleMarkerArc(&port, {20, 20}, 0, 1.0f, 0.0f, &navy, kDrawHighlighted, 30, 0,
                       kExactPi / 2);
    EXPECT_GT(count(kEmphasis), 20);
    canvas.surface->finish();
    canvas.image.fill(Qt::white);
    drawAngleMarkerArc(&port, {20, 20}, 0, 0.0f, 0.5f, &navy, kDrawHighlighted, 30, 0,
                       kExactPi / 2);
    EXPECT_EQ(count(kEmphasis), 0);
    EXPECT_NE(canvas.pixel(30, 30), kWhite);  // the sector is still filled
}

TEST_F(MarkerShapesTest, ArrowIsDroppedOnAnArcShorterThanTenPixels) {
    drawAngleMarkerArc(&port, {40, 40}, 1, 1.0f, 0.0f, &navy, 0, 20, 0, 0.3);
    canvas.surface->finish();
    const QImage withArrow = canvas.image.copy();
    canvas.image.fill(Qt::white);
    drawAngleMarkerArc(&port, {40, 40}, 0, 1.0f, 0.0f, &navy, 0, 20, 0, 0.3);
    canvas.surface->finish();
    EXPECT_EQ(testing::differingPixels(withArrow, canvas.image, 0), 0);
}

TEST_F(MarkerShapesTest, ArrowheadGrowsWithThePrintScale) {
    // A right-angle square whose arrowhead sits on the end-ray corner (10, 40)
    // and opens toward the far corner, to the east.
    const PointD corners[4] = {{10, 70}, {40, 70}, {40, 40}, {10, 40}};
    drawAngleMarkerFill(1, &port, navy, corners, 0.0f, 0.0f, 0);
    EXPECT_NE(canvas.pixel(18, 40), kWhite);
    EXPECT_EQ(canvas.pixel(23, 40), kWhite);
    EXPECT_EQ(canvas.pixel(15, 50), kWhite);  // no fill, no outline
    canvas.image.fill(Qt::white);
    drawingState().print = {true, false, 2.0, {}};
    drawAngleMarkerFill(1, &port, navy, corners, 0.0f, 0.0f, 0);
    EXPECT_NE(canvas.pixel(28, 40), kWhite);  // 20 pixels long
    EXPECT_EQ(canvas.pixel(33, 40), kWhite);
}

}  // namespace
}  // namespace trellion
