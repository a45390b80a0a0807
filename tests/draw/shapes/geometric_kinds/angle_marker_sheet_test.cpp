// Angle markers as the sketch draws them, against reference sheets: one to
// four arcs with and without the arrow, the squares of a right angle, the
// sheet printed at scale 2, and the Marker tool's preview with its wedge.
// Probe pixels pin the rules the pictures carry.
#include <QImage>
#include <cmath>
#include <functional>
#include <vector>

#include "actions/markers/angle_marker_kind.h"
#include "core/math_constants.h"
#include "draw/port/color_utilities.h"
#include "draw/port/draw_port.h"
#include "../../draw_test_support.h"
#include "interact/marker_tool/angle_marker_tracker.h"
#include "model/constraints/constraint.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/update/draw_port_interface.h"
#include "model/update/output_placement.h"
#include "../../reference_image.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

constexpr int kCell = 80;
constexpr ColorRef kNavy = 0x800000;  // red in the low byte: (0, 0, 128)

class AngleMarkerSheetTest : public SketchDrawTest {
  protected:
    AngleMarkerSheetTest() : SketchDrawTest(640, 480) {}

    // A marker in the cell at (column, row): vertex low left, first ray
    // east, second ray `degrees` up from it.
    GObj* markerIn(int column, int row, double degrees, int arcs, bool arrow) {
        const DPoint v{column * kCell + 15.0, row * kCell + 65.0};
        const double a = -degrees * kRadiansPerDegree;
        GObj* marker = constructInSketch(
            constraint::AngleMarker_Simple,
            {freePointInSketch(v.x + 50, v.y), freePointInSketch(v.x, v.y),
             freePointInSketch(v.x + 50 * std::cos(a), v.y + 50 * std::sin(a))});
        marker->color = kNavy;
        angleMarkerData(marker).arcCount = arcs;
        angleMarkerData(marker).showArrow = arrow ? 1 : 0;
        return marker;
    }
    // Rows: 60 degrees plain, with arrow; right angles plain, with arrow.
    std::vector<GObj*> sheetMarkers() {
        std::vector<GObj*> markers;
        for (int row = 0; row < 4; ++row) {
            for (int arcs = 1; arcs <= 4; ++arcs) {
                markers.push_back(markerIn(arcs - 1, row, row < 2 ? 60 : 90, arcs, row % 2 == 1));
            }
        }
        return markers;
    }
    QImage render(int width, int height, const std::function<void(DrawContext*)>& draw) {
        TestCanvas canvas(width, height);
        DrawPort port;
        openPortOnDC(&port, canvas.dc.get());
        port.pageRect = {0, 0, width, height};
        port.frameRect = port.pageRect;
        port.backgroundColor = makeColorRef(255, 255, 255);
        port.selectionOutlineColor = makeColorRef(255, 0, 255);
        port.selectionFillColor = makeColorRef(0, 0, 255);
        DrawContext context;
        context.port = &port;
        draw(&context);
        closePortGraphics(&port);
        canvas.surface->finish();
        return canvas.image.convertToFormat(QImage::Format_ARGB32);
    }
    static QRgb at(const QImage& image, DPoint p) {
        return image.pixel(int(std::lround(p.x)), int(std::lround(p.y)));
    }
    static DPoint polar(DPoint c, double degrees, double r) {
        const double a = -degrees * kRadiansPerDegree;
        return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
};

bool isWhite(QRgb c) {
    return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}
// Navy-ish: far more blue than red.
bool isInk(QRgb c) {
    return qBlue(c) > qRed(c) + 40;
}

TEST_F(AngleMarkerSheetTest, ArcsArrowsAndSquaresMatchTheSheet) {
    const std::vector<GObj*> markers = sheetMarkers();
    const QImage sheet = render(4 * kCell, 4 * kCell, [&](DrawContext* context) {
        for (GObj* m : markers) kindClass(kind::AngleMarker).draw(context, m);
    });
    expectMatchesReference(sheet, "angle_marker_sheet");
    const double inner = angleMarkerData(markers[0]).innerRadius;
    const double gap = angleMarkerData(markers[0]).ringGap;
    const DPoint v{15, 65};
    // One arc: on the ring at 30 degrees, inside it the faint sector, outside
    // the angle nothing.
    EXPECT_TRUE(isInk(at(sheet, polar(v, 30, inner)))) << std::hex << at(sheet, polar(v, 30, inner));
    const QRgb sector = at(sheet, polar(v, 30, inner / 2));
    EXPECT_FALSE(isWhite(sector));
    EXPECT_FALSE(isInk(sector)) << "the sector is filled at a quarter";
    EXPECT_TRUE(isWhite(at(sheet, polar(v, -20, inner / 2))));
    // Four arcs: the outermost ring lies three gaps out; only the innermost
    // sector is filled.
    const DPoint v4{3 * kCell + 15.0, 65};
    EXPECT_TRUE(isInk(at(sheet, polar(v4, 30, inner + 3 * gap))));
    EXPECT_TRUE(isWhite(at(sheet, polar(v4, 30, inner + 1.5 * gap))));
    // Right angles are squares whose far corner lies at the arc's radius.
    const DPoint square{15, 2 * kCell + 65.0};
    const double side = inner * 0.7071067811865475;
    EXPECT_TRUE(isInk(at(sheet, {square.x + side, square.y - side})));
    EXPECT_TRUE(isWhite(at(sheet, polar(square, 45, inner + 3))));
}

TEST_F(AngleMarkerSheetTest, PrintedAtScaleTwoEverythingDoubles) {
    const std::vector<GObj*> markers = sheetMarkers();
    const OutputPlacement placement{0, 0, 2};
    const QImage sheet = render(8 * kCell, 8 * kCell, [&](DrawContext* context) {
        for (GObj* m : markers)
            kindClass(kind::AngleMarker).drawForOutput(context, m, const_cast<OutputPlacement*>(&placement));
    });
    expectMatchesReference(sheet, "angle_marker_printed");
    const double inner = angleMarkerData(markers[0]).innerRadius;
    EXPECT_TRUE(isInk(at(sheet, polar({30, 130}, 30, 2 * inner))));
    EXPECT_FALSE(isInk(at(sheet, polar({30, 130}, 30, inner))));
    // The object keeps its own place.
    EXPECT_EQ(angleMarkerData(markers[0]).vertex.x, 15);
}

TEST_F(AngleMarkerSheetTest, TheToolsPreviewShowsTheAngleAndTheFaintWedge) {
    AngleMarkerTracker tracker;
    tracker.valid = true;
    tracker.vertex = {80, 80};
    tracker.previewRadius = 20;
    tracker.a = {-kPi / 3, nullptr, 0};
    tracker.b = {0, nullptr, 0};
    tracker.spreadRadius = 30;
    tracker.spreadStart = kPi / 6;
    tracker.spreadEnd = kPi;
    const QImage preview = render(160, 160, [&](DrawContext* context) {
        drawAngleMarkerPreview(tracker, context->port);
    });
    expectMatchesReference(preview, "angle_marker_preview");
    // The wedge: its half-pixel outline in the selection outline colour at
    // half strength, its fill a tenth of the selection fill.
    const QRgb rim = at(preview, polar({80, 80}, -90, 30));
    EXPECT_GT(qRed(rim), 200);
    EXPECT_GT(qBlue(rim), 200);
    EXPECT_LT(qGreen(rim), 220);
    const QRgb inside = at(preview, polar({80, 80}, -120, 25));
    EXPECT_GT(qBlue(inside), 245);
    EXPECT_LT(qRed(inside), 250) << "the wedge is tinted";
    EXPECT_GT(qRed(inside), 200) << "at a tenth";
    // The chosen angle, up-right of the vertex, is filled at a quarter.
    EXPECT_FALSE(isWhite(at(preview, polar({80, 80}, 30, 10))));
}

}  // namespace
}  // namespace trellion::testing
