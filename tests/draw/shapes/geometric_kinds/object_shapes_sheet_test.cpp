// A sheet of the geometric kinds' shapes, normal, highlighted, selected and
// traced, rendered and compared with the reference image kept in
// tests/draw/reference. Set TRELLION_UPDATE_REFERENCE=1 to write a new
// reference after a deliberate change; the rendered sheet is also left in
// the working directory.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <cstdlib>
#include <numbers>

#include "draw/shapes/gobj_draw_scope.h"
#include "draw/shapes/geometric_kinds/object_shapes.h"
#include "../../draw_test_support.h"

namespace trellion {
namespace {

using testing::DrawTest;
using testing::TestCanvas;

// The test draws a grid of nine shapes by four looks and compares it pixel by pixel with a stored
// image. renderSheet draws the first three rows straight onto the canvas and the traced row into a
// transparent layer, which it blends over the canvas once both surfaces are finished. For each
// cell drawRow builds a fresh object and drawShape picks the draw call from the column number.
// That number ties together kShapes, the switch in drawShape and the special cases in drawRow, so
// a column can only move if all three change.
constexpr int kCell = 56;
constexpr int kColumns = 9;
constexpr int kRows = 4;
constexpr double kExactPi = std::numbers::pi;

// The values double as row numbers, so kTraced = 3 is the bottom row and kRows has to cover the
// last look.
enum Look { kNormal, kHighlighted, kSelected, kTraced };

struct Column {
    GenusId genus;
    KindId kind;
    ColorRef color;
};

const Column kShapes[kColumns] = {
    {genus::Point, kind::Point, makeColorRef(220, 30, 30)},
    {genus::Segment, kind::Straight, makeColorRef(20, 40, 140)},
    {genus::Ray, kind::Straight, makeColorRef(20, 40, 140)},
    {genus::Line, kind::Straight, makeColorRef(20, 40, 140)},
    {genus::Circle, kind::Circle, makeColorRef(30, 150, 60)},
    {genus::SimpleArc, kind::Arc, makeColorRef(240, 140, 20)},
    {genus::Triangle, kind::Polygon, makeColorRef(80, 140, 255)},
    {genus::CircleInt, kind::CircleInterior, makeColorRef(30, 150, 60)},
    {genus::ArcSector, kind::ArcInterior, makeColorRef(240, 140, 20)},
};

// Draws either the shape or its halo, not both; a selected look takes two calls, the shape first.
void drawShape(DrawPort* port, const GObj* obj, int column, double x, double y, bool halo) {
    const PointD c{x + kCell / 2.0, y + kCell / 2.0};
    // The third member is the slope of the two points and has to agree with them: from (-12, 8) to
    // (8, -6) the rise is -14 over a run of 20, upwards on screen because y grows downwards.
    const StraightShape straight{{c.x - 12, c.y + 8}, {c.x + 8, c.y - 6}, -14.0 / 20.0};
    const CircleShape circle{c, 16};
    // Angles grow clockwise on screen, so pi to 2 pi is the upper half. Its centre sits 8 pixels
    // low to keep the arc near the middle of the cell.
    const ArcShape arc{{c.x, c.y + 8}, 18, kExactPi, 2 * kExactPi, true, {}};
    const PointD triangle[3] = {{c.x - 18, c.y + 16}, {c.x + 18, c.y + 12}, {c.x - 4, c.y - 18}};
    switch (column) {
        case 0:
            halo ? drawPointHaloShape(port, obj, c) : drawPointShape(port, obj, c);
            break;
        // Three columns share one geometry; the object's genus decides whether the line stops at
        // its points or runs on past one or both of them.
        case 1:
        case 2:
        case 3:
            halo ? drawStraightHaloShape(port, obj, straight)
                 : drawStraightShape(port, obj, straight);
            break;
        case 4:
            halo ? drawCircleHaloShape(port, obj, circle) : drawCircleShape(port, obj, circle);
            break;
        case 5:
            halo ? drawArcHaloShape(port, obj, arc) : drawArcShape(port, obj, arc);
            break;
        case 6:
            halo ? drawPolygonHaloShape(port, obj, triangle, 3)
                 : drawPolygonShape(port, obj, triangle, 3);
            break;
        case 7:
            halo ? drawCircleInteriorHaloShape(port, obj, circle)
                 : drawCircleInteriorShape(port, obj, circle);
            break;
        default:
            halo ? drawArcInteriorHaloShape(port, obj, arc) : drawArcInteriorShape(port, obj, arc);
            break;
    }
}

void drawRow(DrawPort* port, Look look, int row) {
    for (int column = 0; column < kColumns; ++column) {
        const Column& shape = kShapes[column];
        GObj obj{};
        obj.genus = shape.genus;
        obj.kind = shape.kind;
        obj.color = shape.color;
        // Interiors start at half opacity, and the trace factor multiplies that: the traced
        // triangle comes out at 0.75 x 0.5 = 0.375.
        obj.opacity = shape.kind == kind::Polygon || shape.kind == kind::CircleInterior ||
                              shape.kind == kind::ArcInterior
                          ? 0.5f
                          : 1.0f;
        // Column 5 is the arc and column 3 the full line, so the sheet shows a second width and a
        // dash pattern too.
        obj.lineWidth = column == 5 ? kMediumLine : kThinLine;
        obj.linePattern = column == 3 ? kDashedLine : kSolidLine;
        obj.pointSize = kMediumPoint;
        obj.frameFlags = kFramePerimeter;
        // A selected object gets no flag here; it is drawn like a normal one and differs by the
        // halo added below.
        setGObjDrawFlags(&obj, look == kHighlighted ? kDrawHighlighted
                               : look == kTraced    ? kDrawTrace
                                                    : 0);
        const int x = column * kCell;
        const int y = row * kCell;
        // Lines and rays run on to the page rectangle, so it is set anew for each cell, 2 pixels
        // inside it. Column 2 of row 1 gets {114, 58, 166, 110}; with one rectangle for the sheet
        // they would cross their neighbours.
        port->pageRect = {x + 2, y + 2, x + kCell - 2, y + kCell - 2};
        drawShape(port, &obj, column, x, y, false);
        if (look == kSelected) {
            drawShape(port, &obj, column, x, y, true);
        }
    }
}

QImage renderSheet() {
    TestCanvas canvas(kColumns * kCell, kRows * kCell);
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    port.emphasisColor = makeColorRef(250, 5, 5);
    port.selectionOutlineColor = makeColorRef(255, 0, 255);
    port.selectionFillColor = makeColorRef(255, 255, 255);
    for (Look look : {kNormal, kHighlighted, kSelected}) {
        drawRow(&port, look, look);
    }
    // Traces go into a translucent layer that is then laid over the view.
    TestCanvas layer(kColumns * kCell, kRows * kCell, Qt::transparent);
    DrawPort layerPort;
    openPortOnDC(&layerPort, layer.dc.get());
    layerPort.emphasisColor = port.emphasisColor;
    layerPort.selectionFillColor = port.selectionFillColor;
    // The layer has the size of the whole sheet and the traces go to row 3 of it, so it can be
    // laid over the canvas at (0, 0).
    drawRow(&layerPort, kTraced, kTraced);
    // The triangle has to keep alpha 95 after this pass; blended over itself it would reach about
    // 155.
    drawRow(&layerPort, kTraced, kTraced);  // a second pass over the same trace
    // Each port is closed before its surface is finished, and both surfaces are finished before
    // the painter reads or writes the images.
    closePortGraphics(&layerPort);
    layer.surface->finish();
    closePortGraphics(&port);
    canvas.surface->finish();
    QPainter painter(&canvas.image);
    painter.drawImage(0, 0, layer.image);
    painter.end();
    return canvas.image.convertToFormat(QImage::Format_ARGB32);
}

using ObjectShapesSheetTest = DrawTest;

TEST_F(ObjectShapesSheetTest, MatchesTheReferenceImage) {
    const QImage sheet = renderSheet();
    // Saved ahead of the assertions, so the sheet is there to look at when one of them stops the
    // test.
    sheet.save(QDir::current().filePath("object_shapes_sheet.png"), "PNG");
    const char* source = std::getenv("TRELLION_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const QString reference =
        QString::fromUtf8(source) + "/tests/draw/reference/object_shapes_sheet.png";
    // Only the presence of the variable counts, so an empty value or 0 also rewrites the
    // reference. The comparison below then runs against the file just written.
    if (std::getenv("TRELLION_UPDATE_REFERENCE") != nullptr) {
        ASSERT_TRUE(sheet.save(reference, "PNG"));
    }
    QImage expected(reference);
    ASSERT_FALSE(expected.isNull()) << "missing " << reference.toStdString();
    // Up to 16 differing pixels are accepted among the 504 x 224 of the sheet.
    EXPECT_LE(testing::differingPixels(sheet, expected, 8), 16)
        << "compare object_shapes_sheet.png in the test's working directory with the reference";
}

}  // namespace
}  // namespace trellion
