// A sheet of the port's primitives, rendered and compared with the
// reference image kept in tests/draw/reference. Set
// TRELLION_UPDATE_REFERENCE=1 to write a new reference after a deliberate
// change; the rendered sheet is also left in the working directory.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <numbers>

#include "draw/shapes/primitives/current_state_shapes.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/shapes/primitives/gdiplus_shapes.h"
#include "draw/text/notation_marks.h"
#include "draw/port/drawing_pass/port_drawing_levels.h"
#include "draw/port/drawing_pass/port_pens.h"
#include "draw/shapes/primitives/small_drawings.h"
#include "../../draw_test_support.h"

namespace trellion {
namespace {

using testing::DrawTest;
using testing::TestCanvas;

constexpr double kExactPi = std::numbers::pi;

// The calls stand between beginTextDrawing and endTextDrawing on one context, and the check boxes
// between the two pairs because they take the port alone. The boxes are spread along the top strip
// of the sheet, so a mark that goes wrong changes its own spot in the reference image.
void drawMarks(DrawPort& port) {
    DrawContext context;
    context.port = &port;
    context.style = {1, 12, 1, 1, 1, 1, 1, 1, 1, 129, 0};  // dark blue
    beginTextDrawing(context);
    drawOverArc({10, 10, 50, 30}, context, 1.0f);
    drawParenthesisArc({60, 8, 72, 40}, context, true, 1.0f);
    drawParenthesisArc({76, 8, 88, 40}, context, false, 1.0f);
    // Both boxes are 20 wide, but one is 2 high and the other 16, so the sheet shows the glyph in
    // a nearly flat box and in a tall one.
    drawHatGlyph(context, {96, 10, 116, 12}, 1.0f);
    drawHatGlyph(context, {96, 20, 116, 36}, 1.0f);
    drawOverBar(context, {124, 12, 164, 20}, 1.0f, false, false);
    drawOverBar(context, {124, 24, 164, 36}, 2.0f, true, true);
    // The pushed pen is meant for the rectangle alone; it is popped before the highlight is
    // filled, which keeps push and pop paired within the text drawing.
    pushPortPen(context);
    drawRectPenColor(&port, {172, 10, 200, 24});
    popPortPen();
    fillRectHighlight(&port, {172, 28, 200, 38});
    endTextDrawing(context);
    const std::uint8_t orange[3] = {255, 128, 0};
    drawCheckBoxGlyph(1, &port, {208, 10, 221, 23}, 0);
    drawCheckBoxGlyph(2, &port, {226, 10, 239, 23}, 2);
    // The swatch works on a copy of the context with a begin and end pair of its own, the first
    // pair being closed already.
    DrawContext swatch = context;
    beginTextDrawing(swatch);
    drawColorSwatch(orange, {244, 10, 260, 22}, &swatch);
    endTextDrawing(swatch);
}

// Everything here draws through one scope on the port. The page rectangle is narrowed halfway
// through, because drawClippedLine cuts its lines to it, and widened again before the scope
// closes.
void drawPensAndLines(DrawPort& port) {
    GdiplusModeScope scope;
    openGdiplusModeScope(&scope, &port);
    // Styles 0, 1 and 2 are drawn at y = 55, 65 and 75.
    for (int style = 0; style < 3; ++style) {
        const float y = 55.0f + style * 10;
        drawClippedLine({10, y}, {150, y}, &scope, createDashedPen(0xFF202080, style, 2.0f));
    }
    const QPen arrowPen = createDashedPen(0xFF008000, 2, 1.5f);
    // Each flag belongs to the point before it: this line has arrowheads at both ends, the next
    // one at its second point only.
    drawLineWithArrowheads(arrowPen, {160, 60}, &scope, true, {250, 60}, true, 8);
    drawLineWithArrowheads(arrowPen, {160, 85}, &scope, false, {230, 70}, true, 10);
    drawOffsetLinePair(&scope, 3, QPen(QColor(128, 0, 128), 1), {260, 55}, {310, 85});
    // Lines clipped to the page rectangle (drawn as a box).
    port.pageRect = {20, 100, 120, 150};
    drawRectangleF(&scope, QPen(QColor(200, 200, 200), 1), 20, 100, 120, 150);
    const QPen clipped = createDashedPen(0xFFC00000, 2, 1.0f);
    // The slope is one half, so the line meets x = 20 at y = 100 and x = 120 at y = 150: the
    // visible part runs exactly from corner to corner of the box.
    drawClippedLine({0, 90}, {140, 160}, &scope, clipped);
    drawClippedLine({70, 80}, {70, 170}, &scope, clipped);
    drawClippedLine({-10, 125}, {300, 125}, &scope, clipped);
    drawClippedLine({130, 90}, {200, 160}, &scope, clipped);  // outside: nothing
    // This is the rectangle renderSheet sets; left narrow, it would stay on the port for the parts
    // drawn afterwards.
    port.pageRect = {-1000, -1000, 1000, 1000};
    closeGdiplusModeScope(&scope);
}

// Angles are in radians. The first group draws through the scope; the last three calls take the
// port itself and therefore come after the scope is closed.
void drawArcsAndPies(DrawPort& port) {
    GdiplusModeScope scope;
    openGdiplusModeScope(&scope, &port);
    const QPen pen(QColor(0, 0, 160), 2);
    drawArcByAngles(&scope, pen, QRectF(140, 100, 40, 40), 0, kExactPi / 2);
    drawArcByAngles(&scope, pen, QRectF(190, 100, 60, 30), -kExactPi / 4, kExactPi);
    // The outlined pie and the filled one below share a box but not a range of angles: a quarter
    // turn from pi, and a sixth of a turn from 0.
    drawPieByAngles(&scope, pen, QRectF(260, 100, 40, 40), kExactPi, 3 * kExactPi / 2);
    fillPieByAngles(&scope, QBrush(QColor(255, 128, 0, 160)), QRectF(260, 100, 40, 40), 0,
                    kExactPi / 3);
    drawArcChordPath(&scope, pen, QRectF(140, 150, 50, 30), kExactPi / 6, 5 * kExactPi / 6);
    fillArcChordPath(&scope, QBrush(QColor(0, 160, 0, 120)), QRectF(200, 150, 50, 30), kExactPi,
                     2 * kExactPi);
    drawEllipseInBox(&scope, QPen(Qt::black, 1), 262, 150, 310, 180);
    fillEllipseInBox(&scope, QBrush(QColor(255, 0, 0, 90)), 270, 155, 300, 175);
    closeGdiplusModeScope(&scope);
    fillPieInCircle(QBrush(QColor(128, 0, 128, 140)), 12, kExactPi / 2, 2 * kExactPi, {30, 200},
                    &port);
    drawArcInCircle(QPen(QColor(128, 0, 128), 1.5), 16, 0, kExactPi, {30, 200}, &port);
    drawPieInCircle(QPen(Qt::black, 1), 12, -kExactPi / 3, kExactPi / 3, {70, 200}, &port);
}

void drawPolygonsAndRectangles(DrawPort& port) {
    GdiplusModeScope scope;
    openGdiplusModeScope(&scope, &port);
    // The edges of this star cross each other, so whether its middle is filled depends on the fill
    // rule, and the reference image pins that down.
    const PointD star[] = {{110, 180}, {125, 225}, {90, 195}, {130, 195}, {95, 225}};
    fillPolygonD(star, 5, &scope, QBrush(QColor(0, 128, 255, 160)));
    drawPolygonD(star, 5, &scope, QPen(QColor(0, 0, 128), 1));
    const Point16 quad[] = {{140, 190}, {170, 185}, {175, 225}, {145, 220}};
    fillPolygonS(quad, 4, &scope, QBrush(QColor(255, 220, 0)));
    drawPolygonS(quad, 4, &scope, createDashedPen(0xFF000000, 1, 1.0f));
    const PointD zigzag[] = {{180, 190}, {190, 225}, {200, 190}, {210, 225}};
    drawLinesD(zigzag, 4, &scope, QPen(QColor(160, 0, 0), 2));
    drawRoundedRect(&scope, 220, 190, 270, 225, 8, QPen(Qt::black, 1),
                    QBrush(QColor(200, 255, 200)));
    // The box is 20 wide and twice the radius is also 20, which is not below the width, so the
    // corners come out square, unlike those of the 50 wide box before it.
    drawRoundedRect(&scope, 280, 190, 300, 225, 10, QPen(Qt::black, 1), QBrush(Qt::NoBrush));
    closeGdiplusModeScope(&scope);
    drawRoundedHighlightFrame(0, {10, 228, 60, 236}, &port);
    drawRoundedHighlightFrame(1, {70, 228, 120, 236}, &port);
    drawSelectionRect(&port, {130, 228, 200, 237});

    // The drawing calls below take no port, pen or colour; they work from this shared state, which
    // must be filled in before the first of them.
    CurrentDrawingState& current = drawingState().current;
    current = {&port, makeColorRef(0, 100, 0), 0.6f, 1.5f, 1};
    drawLineCurrentPen(210, 232, 300, 232);
    // The change comes after the line above, which was drawn with the state as first set, and
    // holds for the calls that follow.
    current.penStyle = 2;
    fillEllipseCurrentColor(302, 226, 312, 236);
    fillRectCurrentColor(302, 40, 312, 48);
    // Five points for four corners: the first is repeated at the end to close the outline.
    const QPointF corners[] = {{10, 160}, {40, 160}, {40, 175}, {10, 175}, {10, 160}};
    drawLinesCurrentPen(corners);
}

QImage renderSheet() {
    TestCanvas canvas(320, 240);
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    // Far wider than the 320 by 240 canvas, so no line is cut at the page's edge except where
    // drawPensAndLines narrows it.
    port.pageRect = {-1000, -1000, 1000, 1000};
    port.emphasisColor = makeColorRef(250, 5, 5);
    port.selectionOutlineColor = makeColorRef(255, 0, 255);
    port.selectionFillColor = 0;
    port.highlightColor = makeColorRef(255, 200, 255);
    drawMarks(port);
    drawPensAndLines(port);
    drawArcsAndPies(port);
    drawPolygonsAndRectangles(port);
    // Each part must close the scope it opens; one left open would show here as a port in another
    // mode.
    EXPECT_EQ(port.mode, kPortModeGdi);
    closePortGraphics(&port);
    // The surface is finished before the image is read, so that the copy holds all of the drawing.
    canvas.surface->finish();
    return canvas.image.convertToFormat(QImage::Format_ARGB32);
}

using PrimitivesSheetTest = DrawTest;

TEST_F(PrimitivesSheetTest, MatchesTheReferenceImage) {
    const QImage sheet = renderSheet();
    // Saved before the first assertion, so a failing run also leaves its picture to look at.
    sheet.save(QDir::current().filePath("primitives_sheet.png"), "PNG");
    const char* source = std::getenv("TRELLION_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const QString reference =
        QString::fromUtf8(source) + "/tests/draw/reference/primitives_sheet.png";
    // Being set is enough, whatever the value: 0 would also overwrite the reference. The test then
    // goes on to compare the sheet with the file just written.
    if (std::getenv("TRELLION_UPDATE_REFERENCE") != nullptr) {
        ASSERT_TRUE(sheet.save(reference, "PNG"));
    }
    // A missing or unreadable file gives a null image, which the next line reports by its path
    // instead of as a mass of differing pixels.
    QImage expected(reference);
    ASSERT_FALSE(expected.isNull()) << "missing " << reference.toStdString();
    // Of the 76,800 pixels 16 may count as different; a seventeenth fails the test.
    EXPECT_LE(testing::differingPixels(sheet, expected, 8), 16)
        << "compare primitives_sheet.png in the test's working directory with the reference";
}

}  // namespace
}  // namespace trellion
