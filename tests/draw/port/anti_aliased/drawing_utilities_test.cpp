// The dashed-pen factory, the shared point buffer, the small drawings and
// the pick-region descriptor table.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <string>
#include <vector>

#include "draw/shapes/primitives/current_state_shapes.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/text/notation_marks.h"
#include "draw/regions/region_walk.h"
#include "draw/port/drawing_pass/port_drawing_levels.h"
#include "draw/shapes/primitives/small_drawings.h"
#include "../../draw_test_support.h"
#include "mathtext/symbols/symbol_codes.h"

namespace trellion {
namespace {

using testing::DrawTest;
using testing::FakeObject;
using testing::FakeSketchServices;
using testing::TestCanvas;

using DrawingUtilitiesTest = DrawTest;

// The first argument is packed as alpha, red, green, blue, so 0x80FF0000 must come back as red at
// alpha 128. Style 0 is dotted with round caps and style 1 dashed, while a number such as 5 falls
// back to a solid line.
TEST_F(DrawingUtilitiesTest, DashedPensByStyle) {
    const QPen dots = createDashedPen(0x80FF0000, 0, 2.0f);
    EXPECT_EQ(dots.capStyle(), Qt::RoundCap);
    EXPECT_EQ(dots.color(), QColor(255, 0, 0, 128));
    EXPECT_EQ(createDashedPen(0xFF000000, 1, 1.0f).dashPattern(), (QList<qreal>{6, 4}));
    EXPECT_EQ(createDashedPen(0xFF000000, 5, 1.0f).style(), Qt::SolidLine);
    EXPECT_FLOAT_EQ(createDashedPen(0xFF000000, 2, 3.5f).widthF(), 3.5f);
}

TEST_F(DrawingUtilitiesTest, DashesAreMeasuredInPenWidthsAlsoBelowOnePixel) {
    // 6 on, 4 off in widths of the pen, the hairline's half pixel included.
    struct Case {
        float width;
        const char* dashes;
    };
    // A dash pattern counts in pen widths, so 6 on and 4 off come to 3 and 2 pixels at width 0.5,
    // and to 12 and 8 at width 2, which is exactly one period across the 20 pixel image.
    for (const Case& c : {Case{0.5f, "###..###..###..###.."}, Case{1.0f, "######....######...."},
                          Case{2.0f, "############........"}}) {
        QImage image(20, 5, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(createDashedPen(0xFF000000, 1, c.width));
        painter.drawLine(QPointF(0, 2.5), QPointF(20, 2.5));
        painter.end();
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            // Row 2 is the one whose centre, 2.5, the line runs along. The threshold sits just
            // under white so that even a faintly inked pixel counts as part of a dash.
            row += qRed(image.pixel(x, 2)) < 250 ? '#' : '.';
        }
        EXPECT_EQ(row, c.dashes) << c.width;
    }
}

// A dot every two pen widths, exactly: the hundredth dot of a long line sits
// where the first dot's period puts it.
TEST_F(DrawingUtilitiesTest, DotsRepeatEveryTwoPenWidths) {
    const QList<qreal> pattern = createDashedPen(0xFF000000, 0, 2.0f).dashPattern();
    ASSERT_EQ(pattern.size(), 2);
    // The sum has to be exact because errors add up along the line: a period 0.01 widths too long
    // is 0.02 pixels here, and would put the hundredth dot about two pixels astray.
    EXPECT_DOUBLE_EQ(pattern[0] + pattern[1], 2.0);

    QImage image(420, 9, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(createDashedPen(0xFF000000, 0, 2.0f));
    // The 414 pixels of line hold a little over 103 periods of 4 pixels, enough for the hundred
    // starts compared below.
    painter.drawLine(QPointF(1, 4.5), QPointF(415, 4.5));
    painter.end();
    std::vector<int> starts;
    bool inDot = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool dark = qRed(image.pixel(x, 4)) < 128;
        // A dot may span several columns, so a start is recorded just where a light column gives
        // way to a dark one.
        if (dark && !inDot) {
            starts.push_back(x);
        }
        inDot = dark;
    }
    ASSERT_GE(starts.size(), 100u);
    for (std::size_t k = 0; k < 100; ++k) {
        EXPECT_EQ(starts[k] - starts[0], static_cast<int>(4 * k)) << k;
    }
}

TEST_F(DrawingUtilitiesTest, CurrentColourHoldsItsAlphaToAByte) {
    drawingState().current.color = makeColorRef(0x12, 0x34, 0x56);
    // The scaled opacity is truncated, not rounded: 0.5 * 255 is 127.5 and gives 0x7F. Values
    // outside 0 to 1 are held to the nearer end, and NaN, which compares false with everything,
    // must come out as clear.
    const std::pair<float, std::uint32_t> cases[] = {
        {0.5f, 0x7F123456u}, {1.2f, 0xFF123456u}, {-0.5f, 0x00123456u}, {NAN, 0x00123456u}};
    for (const auto& [opacity, argb] : cases) {
        drawingState().current.opacity = opacity;
        EXPECT_EQ(currentArgb(), argb) << opacity;
    }
}

TEST_F(DrawingUtilitiesTest, ThePointBufferHoldsExactlyTheLastConversion) {
    std::vector<PointD> many(100, PointD{1.5, 2.5});
    pointsFromDoubles(many.data(), 100);
    EXPECT_EQ(pointBuffer().size(), 100u);
    // A shorter conversion follows a longer one, so that points left over from the first hundred
    // would show up in the size.
    const Point16 few[] = {{1, 2}, {3, 4}, {-5, 6}};
    pointsFromPoint16(few, 3);
    ASSERT_EQ(pointBuffer().size(), 3u);
    EXPECT_EQ(pointBuffer()[2], QPointF(-5, 6));
}

TEST_F(DrawingUtilitiesTest, SelectionRectanglesOfWidthZeroStillHaveAnOutline) {
    TestCanvas canvas;
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    port.selectionOutlineColor = makeColorRef(0, 0, 255);
    // Left and right are both 20, so the rectangle encloses no pixels and whatever is marked must
    // come from its outline.
    drawSelectionRect(&port, {20, 10, 20, 30});
    EXPECT_EQ(port.mode, kPortModeGdi);
    closePortGraphics(&port);
    EXPECT_GT(canvas.markedCount(), 0);
}

TEST_F(DrawingUtilitiesTest, CheckBoxLooksDiffer) {
    // Every call draws on a canvas of its own, so whole images can be compared. The glyph must
    // also hand the port back in the mode it was given.
    auto draw = [](int state, int look) {
        TestCanvas canvas(16, 16);
        DrawPort port;
        openPortOnDC(&port, canvas.dc.get());
        setPortMode(&port, kPortModeGdiplus);
        drawCheckBoxGlyph(state, &port, {1, 1, 14, 14}, look);
        EXPECT_EQ(port.mode, kPortModeGdiplus);
        closePortGraphics(&port);
        canvas.surface->finish();
        // The surface is finished before its pixels are read, and the copy outlives the canvas,
        // which ends with the lambda.
        return canvas.image.copy();
    };
    const QImage plain = draw(0, 0);
    const QImage pushedIndeterminate = draw(2, 2);
    // Each comparison changes one argument and keeps the other, so a difference comes from the
    // state alone or from the look alone.
    EXPECT_NE(plain, draw(1, 0));
    EXPECT_NE(plain, draw(0, 1));
    EXPECT_NE(pushedIndeterminate, draw(2, 0));
    EXPECT_EQ(pushedIndeterminate.pixel(3, 3), qRgb(192, 192, 192));  // pushed-in face
    EXPECT_EQ(pushedIndeterminate.pixel(7, 7), qRgb(128, 128, 128));  // third state
}

TEST_F(DrawingUtilitiesTest, ColourSwatchesUseTheirColourAndRestoreTheStyle) {
    TestCanvas canvas;
    DrawPort port;
    DrawContext context;
    openPortOnDC(&port, canvas.dc.get());
    context.port = &port;
    // A nearly black style colour stands in as a marker: the swatch must paint in its own green
    // and still leave this value in the style.
    context.style.red = 1;
    context.style.green = 1;
    context.style.blue = 1;
    beginTextDrawing(context);
    const std::uint8_t green[3] = {0, 200, 0};
    drawColorSwatch(green, {10, 10, 20, 16}, &context);
    EXPECT_EQ(context.style.green, 1);
    EXPECT_EQ(port.deviceContext->textColor(), 0u);
    endTextDrawing(context);
    closePortGraphics(&port);
    EXPECT_EQ(canvas.pixel(15, 13), qRgb(0, 200, 0));
    // The rectangle runs from 10 to 20 across, and its right edge is exclusive, so column 19 is
    // the last one painted.
    EXPECT_EQ(canvas.markedInRow(13).back(), 19);
}

TEST_F(DrawingUtilitiesTest, RegionWalksVisitWhatMeetsTheUpdateRectangleAndCountTheRest) {
    FakeSketchServices sketches;
    setSketchServices(&sketches);
    sketches.update = {0, 0, 100, 100};
    FakeObject near;
    near.bounds = {10, 10, 20, 20};
    FakeObject far;
    far.bounds = {200, 200, 210, 210};
    // The operation is a plain function pointer, so its lambda cannot capture a local; a static
    // counter is reachable without capture. It is reset because a static keeps its value if the
    // test is repeated in one process.
    static int visits;
    visits = 0;
    RegionVisitor visitor;
    visitor.operations[1] = [](void*, GObj*, void*) { ++visits; };
    visitor.period = 1;
    RegionWalk walk;
    walk.mode = 1;
    walk.visitor = &visitor;
    for (FakeObject* object : {&near, &far, &far, &far, &far}) {
        walk.object = FakeSketchServices::asGObj(object);
        EXPECT_TRUE(visitRegionObject(&walk, nullptr));
    }
    EXPECT_EQ(visits, 1);
    // Four misses at a period of 1 leave 2 here, so this is not a plain tally of the objects
    // passed over.
    EXPECT_EQ(visitor.skipped, 2);

    walk.object = FakeSketchServices::asGObj(&near);
    // The object still meets the update rectangle, so the filter's refusal alone keeps the count
    // at 1.
    walk.filter = [](GObj*, void*, void*) { return false; };
    visitRegionObject(&walk, nullptr);
    EXPECT_EQ(visits, 1);
}

// Zero is the answer for a code without a character, whether it lies inside the table, like 65, or
// outside it, like -1 and 260.
TEST_F(DrawingUtilitiesTest, SymbolCodesMapToTheirCharacters) {
    EXPECT_EQ(symbolCodeToUnicode(163), u'\u2264');
    EXPECT_EQ(symbolCodeToUnicode(208), u'\u2220');
    EXPECT_EQ(symbolCodeToUnicode(258), u'\u25B3');
    EXPECT_EQ(symbolCodeToUnicode(259), u'\u2013');
    EXPECT_EQ(symbolCodeToUnicode(65), 0);
    EXPECT_EQ(symbolCodeToUnicode(260), 0);
    EXPECT_EQ(symbolCodeToUnicode(-1), 0);
    // Characters always taken from the symbol font are struck out.
    setSymbolFontOnlyCharacters(u"\u03C0");
    // Striking out affects the lookup and not the built-in table, which still lists the character
    // under 112.
    EXPECT_EQ(symbolCodeToUnicode(112), 0);
    EXPECT_EQ(builtInSymbolCodes()[112], u'\u03C0');
}

// This runs without the drawing fixture. One stop must undo one start, so the flag is true between
// them and false afterwards.
TEST(GdiplusStartup, StartAndStopPair) {
    EXPECT_TRUE(startGdiplus());
    EXPECT_TRUE(gdiplusStarted());
    stopGdiplus();
    EXPECT_FALSE(gdiplusStarted());
}

}  // namespace
}  // namespace trellion
