// Families of traced shapes drawn through the rows of their shape classes:
// a sheet of segments, circles, interiors, triangles, arcs and sectors,
// normal, highlighted and with their halos, compared with its reference
// image; which layer a family of straights takes; and the recorded copies
// the hit tests read.
#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>
#include <numbers>
#include <vector>

#include "draw/gobj_draw_scope.h"
#include "draw/pick_region_recording.h"
#include "draw/shape_region_drawing.h"
#include "draw/style_metrics.h"
#include "draw_test_support.h"
#include "model/constraints/genus.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/shape_samples.h"
#include "reference_image.h"

namespace trellion::testing {
namespace {

constexpr int kCell = 80;
constexpr double kPi = std::numbers::pi;

// Records of one family, laid out as a sampler keeps them.
struct Family {
    // The object whose shapes the records describe. It supplies kind and genus, while the visible
    // style comes from a separate locus object.
    GObj traced{};
    std::vector<std::byte> records;
    std::int32_t count = 0;
    std::int32_t stride = 0;
    int shapeClass = 0;
    template <typename Record>
    void add(const Record& record) {
        // One stride serves the whole family, so its records must all be of one type. They are
        // copied as raw bytes, which requires a trivially copyable type.
        stride = sizeof(Record);
        const std::size_t at = records.size();
        records.resize(at + sizeof record);
        std::memcpy(records.data() + at, &record, sizeof record);
        ++count;
    }
    // The span borrows both the record bytes and the traced object. It holds only while the family
    // stays where it is and no record is added, since growing the vector may move the bytes.
    SampleSpan span() const { return SampleSpan{records.data(), count, stride, false, &traced}; }
};

// The casts cut fractions towards zero and do not check the range. A centre of 40 with radius 14
// gives 26 to 54.
Rect16 boxAround(double x, double y, double r) {
    return Rect16{static_cast<std::int16_t>(x - r), static_cast<std::int16_t>(y - r),
                  static_cast<std::int16_t>(x + r), static_cast<std::int16_t>(y + r)};
}

// A sample carries its ends twice, as exact doubles and as rounded sketch points, and both must
// describe the same segment.
StraightSample straight(double x1, double y1, double x2, double y2) {
    return StraightSample{x1, y1, x2, y2, {roundToSketchPoint(DPoint{x1, y1}), roundToSketchPoint(DPoint{x2, y2})}, 1};
}

Family verticalSegments(double cx, double cy) {
    Family f;
    f.traced.kind = kind::Straight;
    f.traced.genus = genus::Segment;
    f.shapeClass = 1;
    for (int i = 0; i < 5; ++i) {
        f.add(straight(cx - 20 + 10 * i, cy - 25, cx - 20 + 10 * i, cy + 25));
    }
    return f;
}

Family slantedSegments(double cx, double cy) {
    Family f = verticalSegments(cx, cy);
    // Kind, genus and shape class are kept from the vertical family and only the records are
    // replaced. The count has to be reset along with the bytes, or the span would claim ten
    // records where five are stored.
    f.records.clear();
    f.count = 0;
    for (int i = 0; i < 5; ++i) {
        // Each segment runs 20 across for 50 up, so it lies along neither axis.
        f.add(straight(cx - 30 + 10 * i, cy + 25, cx - 10 + 10 * i, cy - 25));
    }
    return f;
}

Family circles(double cx, double cy, bool interior) {
    Family f;
    f.traced.kind = interior ? kind::CircleInterior : kind::Circle;
    f.traced.genus = interior ? genus::CircleInt : genus::Circle;
    f.shapeClass = 2;
    for (int i = 0; i < 4; ++i) {
        // Centres are 8 apart and the radius is 14, so neighbours overlap. For a cell centred on
        // 40 the centres are 28, 36, 44 and 52.
        const double x = cx - 12 + 8 * i;
        f.add(CircleSample{x, cy, 14, boxAround(x, cy, 14), 1});
    }
    return f;
}

Family triangles(double cx, double cy) {
    Family f;
    f.traced.kind = kind::Polygon;
    f.traced.genus = genus::Triangle;
    f.shapeClass = 3;
    // A polygon record is a 4-byte defined flag followed by its vertices at 4 bytes each, 16 bytes
    // for a triangle. It has no struct here, so the stride is set by hand and the records are
    // packed without add().
    f.stride = 4 + 3 * 4;
    for (int i = 0; i < 3; ++i) {
        const std::int16_t x = static_cast<std::int16_t>(cx - 24 + 12 * i);
        const std::int16_t y = static_cast<std::int16_t>(cy);
        const std::int32_t defined = 1;
        const Point16 vertices[3] = {{x, static_cast<std::int16_t>(y + 20)},
                                     {static_cast<std::int16_t>(x + 24),
                                      static_cast<std::int16_t>(y + 16)},
                                     {static_cast<std::int16_t>(x + 8),
                                      static_cast<std::int16_t>(y - 22)}};
        const std::size_t at = f.records.size();
        f.records.resize(at + std::size_t(f.stride));
        std::memcpy(f.records.data() + at, &defined, 4);
        std::memcpy(f.records.data() + at + 4, vertices, sizeof vertices);
        ++f.count;
    }
    return f;
}

Family arcs(double cx, double cy, bool sector) {
    Family f;
    f.traced.kind = sector ? kind::ArcInterior : kind::Arc;
    f.traced.genus = sector ? genus::ArcSector : genus::SimpleArc;
    f.shapeClass = 4;
    for (int i = 0; i < 4; ++i) {
        // The radii are 10, 17, 24 and 31 around one centre, 12 below the middle of the cell.
        const double r = 10 + 7 * i;
        ArcSample s{};
        // The box is that of the full circle, although the angles span only half of it.
        s.box = boxAround(cx, cy + 12, r);
        s.valid = 1;
        s.direction = 1;
        s.centreX = cx;
        s.centreY = cy + 12;
        s.radius = r;
        s.startAngle = kPi;
        s.endAngle = 2 * kPi;
        f.add(s);
    }
    return f;
}

// The order of this list is the order of the columns on the sheet, so moving an entry changes the
// picture compared with the reference. The number of entries must match kColumns in renderSheet(),
// which indexes the list by column.
std::vector<Family> families(double x, double y) {
    const double cx = x + kCell / 2.0;
    const double cy = y + kCell / 2.0;
    return {verticalSegments(cx, cy), slantedSegments(cx, cy), circles(cx, cy, false),
            circles(cx, cy, true),    triangles(cx, cy),       arcs(cx, cy, false),
            arcs(cx, cy, true)};
}

// The values double as row numbers: renderSheet() multiplies them by the cell size to place a
// look, which puts the halos in the third row.
enum Look { kNormal, kHighlighted, kHaloed };

GObj locusObject(const Family& family, Look look) {
    GObj locus{};
    locus.kind = kind::Sampler;
    locus.color = makeColorRef(20, 60, 160);
    const bool area = family.traced.kind == kind::CircleInterior ||
                      family.traced.kind == kind::Polygon ||
                      family.traced.kind == kind::ArcInterior;
    // Filled kinds are see-through so that what overlaps within a family can show; outlines are
    // opaque, which the choice of the immediate layer for straights also depends on.
    locus.opacity = area ? 0.35f : 1.0f;
    locus.lineWidth = kThinLine;
    locus.linePattern = kSolidLine;
    // A haloed locus gets no flag and is drawn as a normal one. Its halo comes from a separate
    // call of drawHighlight.
    setGObjDrawFlags(&locus, look == kHighlighted ? kDrawHighlighted : 0);
    return locus;
}

QImage renderSheet() {
    constexpr int kColumns = 7;
    TestCanvas canvas(kColumns * kCell, 3 * kCell);
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    port.backgroundColor = makeColorRef(255, 255, 255);
    // Emphasis, outline and fill have colours of their own, unlike that of the locus, so a mix-up
    // between them shows in the comparison.
    port.emphasisColor = makeColorRef(250, 5, 5);
    port.selectionOutlineColor = makeColorRef(255, 0, 255);
    port.selectionFillColor = makeColorRef(255, 255, 255);
    for (Look look : {kNormal, kHighlighted, kHaloed}) {
        const int y = look * kCell;
        for (int column = 0; column < kColumns; ++column) {
            // The families are built anew at the place of each cell, because samples hold absolute
            // coordinates. The vector must outlive the two drawing calls, which read its bytes
            // through the span.
            const std::vector<Family> cells = families(column * kCell, y);
            const Family& family = cells[std::size_t(column)];
            GObj locus = locusObject(family, look);
            // The page is the cell less 2 pixels on each side, so shapes that reach too far are
            // cut before they spoil a neighbour. The largest arc's box, for one, ends at 52 + 31 =
            // 83 in a cell of 80.
            port.pageRect = {column * kCell + 2, y + 2, (column + 1) * kCell - 2, y + kCell - 2};
            const ShapeOps* ops = shapeOpsRow(family.shapeClass);
            ops->draw(&port, &locus, family.span());
            if (look == kHaloed) {
                // The halo is drawn after the shape itself, so the order of these two calls is
                // part of the reference picture.
                ops->drawHighlight(&port, &locus, family.span());
            }
        }
    }
    // The port lets go of its graphics first, then the surface is finished, and only then is the
    // image read.
    closePortGraphics(&port);
    canvas.surface->finish();
    return canvas.image.convertToFormat(QImage::Format_ARGB32);
}

using ShapeRegionDrawingTest = DrawTest;

TEST_F(ShapeRegionDrawingTest, FamiliesMatchTheReferenceSheet) {
    expectMatchesReference(renderSheet(), "shape_region_sheet");
}

// The locus's own style reaches the shapes through a stand-in: drawing
// and haloing leave the traced object's geometry and style as they were.
TEST_F(ShapeRegionDrawingTest, DrawingLeavesTheTracedObjectUnchanged) {
    TestCanvas canvas(kCell, kCell);
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    port.pageRect = {0, 0, kCell, kCell};
    for (Family& family : families(0, 0)) {
        // The style and box given here differ from those of the locus, so a value written to the
        // traced object and not put back would show in the comparison below.
        family.traced.color = makeColorRef(0, 200, 0);
        family.traced.lineWidth = kThickLine;
        family.traced.linePattern = kDashedLine;
        family.traced.opacity = 0.5f;
        family.traced.screenBox = {1, 2, 3, 4};
        const GObj before = family.traced;
        for (Look look : {kNormal, kHighlighted}) {
            GObj locus = locusObject(family, look);
            const ShapeOps* ops = shapeOpsRow(family.shapeClass);
            ops->draw(&port, &locus, family.span());
            ops->drawHighlight(&port, &locus, family.span());
        }
        const GObj& after = family.traced;
        EXPECT_EQ(after.kind, before.kind);
        EXPECT_EQ(after.genus, before.genus);
        EXPECT_EQ(after.color, before.color);
        EXPECT_EQ(after.lineWidth, before.lineWidth);
        EXPECT_EQ(after.linePattern, before.linePattern);
        EXPECT_EQ(after.opacity, before.opacity);
        EXPECT_EQ(after.screenBox, before.screenBox);
        EXPECT_EQ(gobjDrawFlags(&after), gobjDrawFlags(&before));
    }
    closePortGraphics(&port);
}

TEST_F(ShapeRegionDrawingTest, OnlyOpaqueSolidOddWidthFamiliesAllAlongOneAxisTakeTheImmediateLayer) {
    // No graphics are opened on this port: the path is chosen from the page, the style and the
    // samples alone, before anything is drawn.
    DrawPort port;
    port.pageRect = {0, 0, 200, 200};
    struct Case {
        const char* what;
        Family family;
        std::int32_t pattern;
        double scale;
        bool coloured;
        StraightFamilyPath path;
    };
    Family mixed = verticalSegments(100, 100);
    // A single horizontal segment among five vertical ones is enough to lose the immediate layer,
    // as the family must keep to one axis.
    mixed.add(straight(0, 0, 50, 0));
    const Case cases[] = {
        {"vertical, width 1", verticalSegments(100, 100), kSolidLine, 1.0, false,
         StraightFamilyPath::Immediate},
        {"horizontal", [] {
             Family f = verticalSegments(100, 100);
             f.records.clear();
             f.count = 0;
             f.add(straight(0, 10, 90, 10));
             f.add(straight(5, 30, 50, 30));
             return f;
         }(),
         kSolidLine, 1.0, false, StraightFamilyPath::Immediate},
        {"width 2", verticalSegments(100, 100), kSolidLine, 2.0, false,
         StraightFamilyPath::Antialiased},
        {"dashed", verticalSegments(100, 100), kDashedLine, 1.0, false,
         StraightFamilyPath::Antialiased},
        {"both axes", mixed, kSolidLine, 1.0, false, StraightFamilyPath::Antialiased},
        {"slanted", slantedSegments(100, 100), kSolidLine, 1.0, false,
         StraightFamilyPath::Antialiased},
        {"own colours", verticalSegments(100, 100), kSolidLine, 1.0, true,
         StraightFamilyPath::Antialiased},
    };
    for (const Case& c : cases) {
        // The scale is shared state that turns the thin line into a width of 1 or 2, so it must be
        // set before the path is asked for.
        scaleStyleMetrics(c.scale);
        GObj locus = locusObject(c.family, kNormal);
        locus.linePattern = c.pattern;
        SampleSpan span = c.family.span();
        if (c.coloured) {
            // Only this copy of the span is marked, so the family in the table stays as it was.
            span.coloured = true;
        }
        // A failed expectation lets the loop go on, so the scale is still put back to 1 after it
        // and later tests are not affected.
        EXPECT_EQ(straightFamilyPath(&port, &locus, span), c.path) << c.what;
    }
    scaleStyleMetrics(1.0);
}

class ImmediateStraightsTest : public PortOnCanvasTest {
  protected:
    ImmediateStraightsTest() : PortOnCanvasTest(64) {}
};

TEST_F(ImmediateStraightsTest, VerticalFamiliesAreDrawnAliasedWithoutTheirEndPixel) {
    Family family;
    family.traced.kind = kind::Straight;
    family.traced.genus = genus::Segment;
    // The shape class is left unset, because the test calls drawStraightRegion directly and not
    // through a row of shapeOpsRow().
    family.add(straight(10, 5, 10, 40));
    family.add(straight(20.4, 5, 20.4, 40));  // rounded to a whole column
    family.add(straight(30, -50, 30, 200));   // clipped to the page
    GObj locus = locusObject(family, kNormal);
    locus.color = makeColorRef(0, 0, 0);
    drawStraightRegion(&port, &locus, family.span());
    // Empty columns on both sides of 10 show that the line is one pixel wide and has no smoothed
    // edge.
    EXPECT_EQ(canvas.markedInColumn(9).size(), 0u);
    EXPECT_EQ(canvas.markedInColumn(11).size(), 0u);
    for (int x : {10, 20}) {
        const std::vector<int> rows = canvas.markedInColumn(x);
        ASSERT_EQ(rows.size(), 35u) << x;  // 5 to 39: the end pixel is left out
        EXPECT_EQ(rows.front(), 5);
        EXPECT_EQ(pixel(x, 20), qRgb(0, 0, 0)) << x;  // no anti-aliasing
    }
    // The canvas has 64 rows; the bound of 63 leaves room for an end pixel omitted at the edge of
    // the page.
    EXPECT_GE(canvas.markedInColumn(30).size(), 63u);
}

TEST_F(ShapeRegionDrawingTest, ARecordedRegionIsACopyUntilItsObjectIsForgotten) {
    Family family = circles(50, 50, false);
    GObj locus = locusObject(family, kNormal);
    recordPickRegion(&locus, family.span());
    // Zeroing the source bytes proves that the record is a copy: a region that still pointed at
    // them would read circles of radius 0 at the origin.
    family.records.assign(family.records.size(), std::byte{0});
    const SampleSpan* recorded = drawnSamplesOf(&locus);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->count, 4);
    // The first circle is centred on 38 with radius 14, so the point at 52 lies on its rim. The
    // other centres, 46, 54 and 62, are 6, 2 and 10 away, too far from 14 to be hit within 2.
    EXPECT_TRUE(circleSamplesHit(&locus, *recorded, Point16{38 + 14, 50}, 2));
    // The pointer fetched above is not used after this call; the lookup is made again and must
    // find nothing.
    forgetDrawnSamples(&locus);
    EXPECT_EQ(drawnSamplesOf(&locus), nullptr);
}

}  // namespace
}  // namespace trellion::testing
