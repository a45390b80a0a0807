// Angle conversions, segment clipping and the shape primitives' edge cases.
#include <gtest/gtest.h>

#include <QBuffer>
#include <cmath>
#include <numbers>

#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/primitives/gdiplus_shapes.h"
#include "draw/port/anti_aliased/graphics.h"
#include "draw/pictures/images/resource_image.h"
#include "../../draw_test_support.h"

namespace trellion {
namespace {

using testing::DrawTest;
using testing::TestCanvas;

constexpr double kExactPi = std::numbers::pi;

// sweepDegrees takes a start and an end in radians and answers the way from one to the other in
// degrees, brought up into one turn when the difference is negative: from 270 to 90 is -180, which
// becomes 180, and from 45 to 0 is -45, which becomes 315.
TEST(AngleConversion, SweepsAreWithinOneTurn) {
    EXPECT_FLOAT_EQ(radiansToDegrees(kExactPi / 2), 90.0f);
    EXPECT_NEAR(sweepDegrees(3 * kExactPi / 2, kExactPi / 2), 180.0f, 1e-4);
    EXPECT_NEAR(sweepDegrees(kExactPi / 2, 3 * kExactPi / 2), 180.0f, 1e-4);
    EXPECT_NEAR(sweepDegrees(kExactPi / 4, 0), 315.0f, 1e-4);
    // Equal angles give an empty sweep, not 360, so a whole circle cannot be asked for by passing
    // the same angle twice.
    EXPECT_FLOAT_EQ(sweepDegrees(1, 1), 0.0f);
}

// Points on an edge count as inside, on the right and bottom edges too. The clipped ends keep
// their order: p stays the end nearer the original p.
TEST(SegmentClipping, BoundsAreInclusive) {
    const DeviceRect rect{0, 0, 100, 50};
    struct Case {
        PointD p, q;
        bool visible;
        PointD clippedP, clippedQ;
    };
    // The last two points of a row are compared only when the segment is visible, so hidden rows
    // leave them empty. On the diagonal x + y is 50 throughout, so it enters at the corner (0, 50)
    // and leaves at (50, 0).
    const Case cases[] = {
        {{10, 10}, {20, 20}, true, {10, 10}, {20, 20}},    // inside
        {{-50, 25}, {150, 25}, true, {0, 25}, {100, 25}},  // through both sides
        {{0, -10}, {0, 60}, true, {0, 0}, {0, 50}},        // on the left edge
        {{10, 50}, {90, 50}, true, {10, 50}, {90, 50}},    // on the bottom edge
        {{-10, -10}, {-1, 60}, false, {}, {}},             // left of it
        {{150, 0}, {200, 50}, false, {}, {}},              // right of it
        {{30, 30}, {30, 30}, true, {30, 30}, {30, 30}},    // a point inside
        {{130, 30}, {130, 30}, false, {}, {}},             // a point outside
        {{-10, 60}, {60, -10}, true, {0, 50}, {50, 0}},    // a diagonal
    };
    for (const Case& c : cases) {
        // Clipping writes its result through the pointers, so it gets copies and the table row
        // stays as it is for the comparison.
        PointD p = c.p;
        PointD q = c.q;
        EXPECT_EQ(clipSegmentToRect(rect, &p, &q), c.visible) << c.p.x << "," << c.p.y;
        if (c.visible) {
            EXPECT_DOUBLE_EQ(p.x, c.clippedP.x);
            EXPECT_DOUBLE_EQ(p.y, c.clippedP.y);
            EXPECT_DOUBLE_EQ(q.x, c.clippedQ.x);
            EXPECT_DOUBLE_EQ(q.y, c.clippedQ.y);
        }
    }
}

// Each test starts with an open port on a fresh canvas, a page from 0 to 63 and an open scope.
// TearDown undoes this in reverse order, scope before port, and expects the scope to have put the
// port back into GDI mode; a test that closes the scope must open it again before it ends.
class ShapePrimitivesTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        openPortOnDC(&port, canvas.dc.get());
        port.pageRect = {0, 0, 63, 63};
        openGdiplusModeScope(&scope, &port);
    }
    void TearDown() override {
        closeGdiplusModeScope(&scope);
        EXPECT_EQ(port.mode, kPortModeGdi);
        closePortGraphics(&port);
        DrawTest::TearDown();
    }
    TestCanvas canvas;
    DrawPort port;
    GdiplusModeScope scope;
};

// With no length there is no direction to clip along, so only the place of the point decides: (80,
// 80) is past the page's edge at 63, (20, 20) is within it. The empty case runs first because
// marks stay on the canvas.
TEST_F(ShapePrimitivesTest, AZeroLengthLineDrawsOnlyInsideThePage) {
    const QPen pen(Qt::black, 2);
    drawClippedLine({80, 80}, {80, 80}, &scope, pen);
    EXPECT_EQ(canvas.markedCount(), 0);
    // A square cap reaches half the pen's width past each end, which gives even a line without
    // length an area to mark.
    drawClippedLine({20, 20}, {20, 20}, &scope, QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap));
    EXPECT_GT(canvas.markedCount(), 0);
}

// Arrowheads and the offset of a line pair need the line's direction, and dividing by a length of
// zero would give NaN coordinates. Such segments must draw nothing at all.
TEST_F(ShapePrimitivesTest, DirectionlessSegmentsGetNoNaNArrowheadsOrOffsets) {
    const QPen pen(Qt::black, 1);
    drawLineWithArrowheads(pen, {30, 30}, &scope, true, {30, 30}, true, 8);
    drawOffsetLinePair(&scope, 3, pen, {10, 10}, {10, 10});
    // NaN coordinates might also leave the canvas empty, so the status is checked as well as the
    // marks.
    EXPECT_EQ(port.graphics->graphics->lastStatus(), kStatusOk);
    EXPECT_EQ(canvas.markedCount(), 0);
}

TEST_F(ShapePrimitivesTest, ArrowheadWingsMakeThirtyDegreesWithTheLine) {
    // A line along x: wings of length 10 end 8.66 back and 5 to each side.
    drawLineWithArrowheads(QPen(Qt::black, 1), {10, 30}, &scope, false, {50, 30}, true, 10);
    // From the tip at (50, 30) the wings end at 50 - 8.66 = 41.34 across and 30 - 5 and 30 + 5
    // down, hence column 41 in rows 25 and 35.
    EXPECT_NE(canvas.pixel(41, 25), qRgb(255, 255, 255));
    EXPECT_NE(canvas.pixel(41, 35), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(11, 25), qRgb(255, 255, 255));
}

TEST_F(ShapePrimitivesTest, SmallRoundedRectanglesHaveSquareCorners) {
    // Without smoothing a pixel is either filled or not, so the corners can be compared exactly.
    port.graphics->graphics->setSmoothing(false);
    drawRoundedRect(&scope, 9.5, 9.5, 29.5, 39.5, 10, QPen(Qt::NoPen), QBrush(Qt::black));
    EXPECT_EQ(canvas.pixel(10, 10), qRgb(0, 0, 0));  // 2 x 10 is not below 20
    // This one is 22 wide, more than twice 10, so its corners are round: pixel (40, 10) lies about
    // 13 from the corner's centre at (49.5, 19.5), outside the radius. The pixel at (50, 20) shows
    // that the shape was drawn at all.
    drawRoundedRect(&scope, 39.5, 9.5, 61.5, 39.5, 10, QPen(Qt::NoPen), QBrush(Qt::black));
    EXPECT_EQ(canvas.pixel(40, 10), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(50, 20), qRgb(0, 0, 0));
}

TEST_F(ShapePrimitivesTest, HighlightFramesFollowTheirMode) {
    port.emphasisColor = makeColorRef(250, 5, 5);
    port.selectionOutlineColor = makeColorRef(0, 0, 255);
    // The highlight frames take the port and not a scope, so the fixture's scope is closed for
    // them and opened again at the end for TearDown.
    closeGdiplusModeScope(&scope);
    // Mode 2 draws nothing, which can only be seen while the canvas is still blank, so it goes
    // first.
    drawRoundedHighlightFrame(2, {10, 10, 20, 20}, &port);
    EXPECT_EQ(canvas.markedCount(), 0);
    drawRoundedHighlightFrame(0, {10, 10, 20, 20}, &port);
    const QRgb inside = canvas.pixel(15, 15);
    EXPECT_NEAR(qRed(inside), 255, 1);
    // Green falls from the white ground's 255 towards the emphasis colour's 5, a distance of 250,
    // by the share 76/255: 255 - 74 = 181.
    EXPECT_NEAR(qGreen(inside), 255 - 0x4C * 250 / 255, 3);
    drawRoundedHighlightFrame(1, {40, 10, 50, 20}, &port);
    // Mode 1 leaves the middle of the frame unfilled.
    EXPECT_EQ(canvas.pixel(45, 15), qRgb(255, 255, 255));
    EXPECT_EQ(port.mode, kPortModeGdi);
    openGdiplusModeScope(&scope, &port);
}

// The port's origin is subtracted from the given point: 20 - 5 = 15 and 20 - 7 = 13.
TEST_F(ShapePrimitivesTest, TheRenderingOriginIsRelativeToThePortOrigin) {
    port.origin = {5, 7};
    setRenderingOriginInPort(&scope, 20, 20);
    EXPECT_EQ(port.graphics->graphics->renderingOrigin(), QPoint(15, 13));
}

// Stands in for the resource lookup with four outcomes: a real PNG, bytes that are no image, a
// resource that exists but is empty, and no resource at all, told apart from the empty one by
// nullopt.
std::optional<QByteArray> fakeResources(const QString& name) {
    if (name == "dot.png") {
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        // The buffer writes straight into bytes, so the encoded PNG is there once save returns.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    if (name == "notes.txt") {
        return QByteArray("not an image");
    }
    if (name == "empty") {
        return QByteArray();
    }
    return std::nullopt;
}

// The size of the first image proves that it was decoded; each of the three failures ends in a
// null pointer, so callers have one thing to check.
TEST_F(ShapePrimitivesTest, ResourceImagesDecodeOrGiveNull) {
    setResourceLookup(fakeResources);
    const std::unique_ptr<ResourceImage> dot = loadResourceImage("dot.png");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->image().size(), QSize(2, 2));
    EXPECT_EQ(loadResourceImage("notes.txt"), nullptr);
    EXPECT_EQ(loadResourceImage("empty"), nullptr);
    EXPECT_EQ(loadResourceImage("missing"), nullptr);
}


// A circle's outline drawn under a clip rectangle gives, inside it, the
// pixels of the outline drawn whole, whether the rectangle lies in the
// circle's hole, beyond it, across the outline or a pixel from its edge.
class CircleOutlineTest : public DrawTest {};

// Each case draws the same circle on two canvases, one without a clip and one with it, and
// compares them pixel by pixel.
TEST_F(CircleOutlineTest, ClippedOutlinesKeepThePixelsOfWholeOnes) {
    struct Case {
        const char* name;
        QRect clip;
        double penWidth;
    };
    // A circle of radius 120 about (-20, 100): its outline crosses x = 100.
    const Case cases[] = {
        {"in the hole", QRect(0, 80, 40, 40), 1},
        {"beyond", QRect(150, 10, 40, 40), 1},
        {"across the outline", QRect(80, 80, 40, 40), 1},
        {"from the outer edge on", QRect(100, 90, 20, 20), 1},
        {"up to the inner edge", QRect(60, 90, 40, 20), 1},
        {"from a thick outline's edge on", QRect(102, 90, 20, 20), 5},
    };
    // From -140 to 100 across and -20 to 220 down, so the circle also runs off the 200 by 200
    // canvas on three sides.
    const QRectF box(-140, -20, 240, 240);
    for (const Case& row : cases) {
        // The pen is translucent, so a pixel painted twice under the clip would come out darker
        // than in the whole outline.
        const QPen pen(QColor(20, 40, 160, 200), row.penWidth);
        testing::TestCanvas whole(200, 200);
        Graphics::onDeviceContext(whole.dc.get())->drawEllipse(pen, box);
        whole.surface->finish();
        testing::TestCanvas clipped(200, 200);
        // QRect's right and bottom are the last pixels inside, while the clip's are one past them:
        // a rectangle at 80 that is 40 wide has right() 119 and needs 120 here.
        const DeviceRect clip{row.clip.left(), row.clip.top(), row.clip.right() + 1,
                              row.clip.bottom() + 1};
        clipped.dc->selectClipRect(&clip);
        Graphics::onDeviceContext(clipped.dc.get())->drawEllipse(pen, box);
        clipped.surface->finish();
        int differing = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                // Outside the clip the canvas must still be white, so drawing that spills over the
                // edge counts as a difference too.
                const QRgb expected =
                    row.clip.contains(x, y) ? whole.image.pixel(x, y) : qRgb(255, 255, 255);
                differing += clipped.image.pixel(x, y) != expected ? 1 : 0;
            }
        }
        // No tolerance is given: clipping may leave out pixels but not change the value of one it
        // keeps.
        EXPECT_EQ(differing, 0) << row.name;
    }
}

}  // namespace
}  // namespace trellion
