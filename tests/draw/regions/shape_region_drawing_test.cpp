// Families of traced shapes drawn through the rows of their shape classes:
// a sheet of segments, circles, interiors, triangles, arcs and sectors,
// normal, highlighted and with their halos, compared with its reference
// image; which layer a family of straights takes; and the recorded copies
// the hit tests read.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "compute/sampling/sampler_data.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/regions/pick_region_recording.h"
#include "draw/regions/sampler_drawing.h"
#include "draw/regions/shape_region_drawing.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "../draw_test_support.h"
#include "model/constraints/genus.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/shapes/shape_samples.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/update/draw_port_interface.h"
#include "model/update/output_placement.h"
#include "../reference_image.h"

namespace trellion::testing {
namespace {

// Builders fill a Family with raw shape records, and its span lends them to the drawing functions
// found by shape class. The traced object says what the records are, while a separate locus object
// supplies colour, width, pattern and opacity. Results are checked against a reference image, by
// comparing two renders pixel for pixel, or by reading single pixels and recorded samples. A span
// points into its Family, so the Family must stay alive and unchanged while the span is in use.
constexpr int kCell = 80;
constexpr double kPi = std::numbers::pi;

// Records of one family, laid out as a sampler keeps them.
struct Family {
    GObj traced{};
    std::vector<std::byte> records;
    std::int32_t count = 0;
    std::int32_t stride = 0;
    int shapeClass = 0;
    template <typename Record>
    void add(const Record& record) {
        // The stride is that of the last record added, so a family can hold records of only one
        // type.
        stride = sizeof(Record);
        // The old size is the byte offset of the new record. Copying by memcpy needs a trivially
        // copyable record type and makes no demand on the alignment of the bytes.
        const std::size_t at = records.size();
        records.resize(at + sizeof record);
        std::memcpy(records.data() + at, &record, sizeof record);
        ++count;
    }
    // Nothing is copied: the span points at this family's bytes and at its traced object. A later
    // add may move the bytes, and a copied Family needs a span of its own.
    SampleSpan span() const { return SampleSpan{records.data(), count, stride, false, &traced}; }
};

// The casts cut off fractions instead of rounding, so an edge at 24.5 becomes 24. Every edge must
// fit in 16 bits.
Rect16 boxAround(double x, double y, double r) {
    return Rect16{static_cast<std::int16_t>(x - r), static_cast<std::int16_t>(y - r),
                  static_cast<std::int16_t>(x + r), static_cast<std::int16_t>(y + r)};
}

// Each end is stored twice, once exactly and once rounded to a sketch point, so a column such as
// 20.4 keeps its fraction in the first pair.
StraightSample straight(double x1, double y1, double x2, double y2) {
    return StraightSample{x1, y1, x2, y2, {roundToSketchPoint(DPoint{x1, y1}), roundToSketchPoint(DPoint{x2, y2})}, 1};
}

// The builders draw about (cx, cy), their sizes times k.
Family verticalSegments(double cx, double cy, double k = 1) {
    Family f;
    f.traced.kind = kind::Straight;
    f.traced.genus = genus::Segment;
    f.shapeClass = 1;
    for (int i = 0; i < 5; ++i) {
        // About cx = 100 at scale 1 the columns are 80, 90, 100, 110 and 120, which leaves room on
        // both sides within an 80-pixel cell.
        const double x = cx + k * (-20 + 10 * i);
        f.add(straight(x, cy - 25 * k, x, cy + 25 * k));
    }
    return f;
}

Family slantedSegments(double cx, double cy, double k = 1) {
    // Borrows only the kind, genus, shape class and stride; the vertical records are thrown away,
    // so the scale need not be passed on.
    Family f = verticalSegments(cx, cy);
    f.records.clear();
    // The count must be reset along with the bytes, since add only increments it and the span
    // reports it.
    f.count = 0;
    for (int i = 0; i < 5; ++i) {
        f.add(straight(cx + k * (-30 + 10 * i), cy + 25 * k, cx + k * (-10 + 10 * i), cy - 25 * k));
    }
    return f;
}

Family circles(double cx, double cy, bool interior, double k = 1) {
    Family f;
    // Outline and interior share the same records and shape class; only the traced kind and genus
    // tell them apart.
    f.traced.kind = interior ? kind::CircleInterior : kind::Circle;
    f.traced.genus = interior ? genus::CircleInt : genus::Circle;
    f.shapeClass = 2;
    for (int i = 0; i < 4; ++i) {
        // Centres lie 8 apart with radius 14, so neighbours overlap and the translucent interiors
        // show where they build up.
        const double x = cx + k * (-12 + 8 * i);
        f.add(CircleSample{x, cy, 14 * k, boxAround(x, cy, 14 * k), 1});
    }
    return f;
}

Family triangles(double cx, double cy, double k = 1) {
    Family f;
    f.traced.kind = kind::Polygon;
    f.traced.genus = genus::Triangle;
    f.shapeClass = 3;
    // This record is packed by hand, a 4-byte flag and three 4-byte points, 16 bytes in all. As
    // add is not used, the stride and count have to be kept here.
    f.stride = 4 + 3 * 4;
    for (int i = 0; i < 3; ++i) {
        const double x = cx + k * (-24 + 12 * i);
        const std::int32_t defined = 1;
        const Point16 vertices[3] = {roundToSketchPoint(DPoint{x, cy + 20 * k}),
                                     roundToSketchPoint(DPoint{x + 24 * k, cy + 16 * k}),
                                     roundToSketchPoint(DPoint{x + 8 * k, cy - 22 * k})};
        const std::size_t at = f.records.size();
        f.records.resize(at + std::size_t(f.stride));
        std::memcpy(f.records.data() + at, &defined, 4);
        // The vertices start right after the flag, at byte 4 of the record.
        std::memcpy(f.records.data() + at + 4, vertices, sizeof vertices);
        ++f.count;
    }
    return f;
}

Family arcs(double cx, double cy, bool sector, double k = 1) {
    Family f;
    f.traced.kind = sector ? kind::ArcInterior : kind::Arc;
    f.traced.genus = sector ? genus::ArcSector : genus::SimpleArc;
    f.shapeClass = 4;
    for (int i = 0; i < 4; ++i) {
        const double r = k * (10 + 7 * i);
        ArcSample s{};
        // The box is that of the whole circle, although the angles span only half of it. The radii
        // are 10, 17, 24 and 31 at scale 1.
        s.box = boxAround(cx, cy + 12 * k, r);
        s.valid = 1;
        s.direction = 1;
        s.centreX = cx;
        s.centreY = cy + 12 * k;
        s.radius = r;
        s.startAngle = kPi;
        s.endAngle = 2 * kPi;
        f.add(s);
    }
    return f;
}

// The order is relied on: it gives the columns of the reference sheet, and the printing test pairs
// entry i of two such lists.
std::vector<Family> familiesAbout(double cx, double cy, double k) {
    return {verticalSegments(cx, cy, k), slantedSegments(cx, cy, k), circles(cx, cy, false, k),
            circles(cx, cy, true, k),    triangles(cx, cy, k),       arcs(cx, cy, false, k),
            arcs(cx, cy, true, k)};
}

std::vector<Family> families(double x, double y) {
    return familiesAbout(x + kCell / 2.0, y + kCell / 2.0, 1);
}

// The values are also the row numbers of the sheet.
enum Look { kNormal, kHighlighted, kHaloed };

GObj locusObject(const Family& family, Look look) {
    GObj locus{};
    locus.kind = kind::Sampler;
    locus.color = makeColorRef(20, 60, 160);
    const bool area = family.traced.kind == kind::CircleInterior ||
                      family.traced.kind == kind::Polygon ||
                      family.traced.kind == kind::ArcInterior;
    // Areas are translucent so that overlapping shapes stay visible through each other; outlines
    // are opaque, which the immediate layer for straights also requires.
    locus.opacity = area ? 0.35f : 1.0f;
    locus.lineWidth = kThinLine;
    locus.linePattern = kSolidLine;
    setGObjDrawFlags(&locus, look == kHighlighted ? kDrawHighlighted : 0);
    return locus;
}

QImage renderSheet() {
    constexpr int kColumns = 7;
    TestCanvas canvas(kColumns * kCell, 3 * kCell);
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    port.backgroundColor = makeColorRef(255, 255, 255);
    port.emphasisColor = makeColorRef(250, 5, 5);
    port.selectionOutlineColor = makeColorRef(255, 0, 255);
    port.selectionFillColor = makeColorRef(255, 255, 255);
    for (Look look : {kNormal, kHighlighted, kHaloed}) {
        const int y = look * kCell;
        for (int column = 0; column < kColumns; ++column) {
            // All seven families are built for each cell and one is used. The vector has to stay
            // in scope, because family refers into it.
            const std::vector<Family> cells = families(column * kCell, y);
            const Family& family = cells[std::size_t(column)];
            GObj locus = locusObject(family, look);
            // The page is narrowed to the cell less 2 pixels a side before anything is drawn:
            // column 1 of the first row gets 82 to 158 across and 2 to 78 down.
            port.pageRect = {column * kCell + 2, y + 2, (column + 1) * kCell - 2, y + kCell - 2};
            const ShapeOps* ops = shapeOpsRow(family.shapeClass);
            ops->draw(&port, &locus, family.span());
            if (look == kHaloed) {
                // The halo is drawn after the shapes, through the same port and page.
                ops->drawHighlight(&port, &locus, family.span());
            }
        }
    }
    closePortGraphics(&port);
    canvas.surface->finish();
    return canvas.image.convertToFormat(QImage::Format_ARGB32);
}

using ShapeRegionDrawingTest = DrawTest;

TEST_F(ShapeRegionDrawingTest, FamiliesMatchTheReferenceSheet) {
    expectMatchesReference(renderSheet(), "shape_region_sheet");
}

// The locus's own style reaches the shapes through a drawing record of its
// own: drawing and haloing leave the traced object's geometry and style as
// they were.
TEST_F(ShapeRegionDrawingTest, DrawingLeavesTheTracedObjectUnchanged) {
    TestCanvas canvas(kCell, kCell);
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    port.pageRect = {0, 0, kCell, kCell};
    for (Family& family : families(0, 0)) {
        family.traced.color = makeColorRef(0, 200, 0);
        family.traced.lineWidth = kThickLine;
        family.traced.linePattern = kDashedLine;
        family.traced.opacity = 0.5f;
        // Like the style above, this box differs from the zeroed one the builder leaves, so that a
        // write to any of these fields would show.
        family.traced.screenBox = {1, 2, 3, 4};
        // The copy is taken after the styling and outside the inner loop, so it must survive both
        // looks, each drawn and haloed.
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
    // The port is never opened on a canvas: choosing the path draws nothing.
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
    // One horizontal among five verticals is enough to rule out the immediate layer, though each
    // segment by itself lies along an axis.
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
        // The scale is not passed to the call under test but set globally, and it has to be in
        // place before the path is chosen. At 2.0 the same thin line counts as width 2.
        scaleStyleMetrics(c.scale);
        GObj locus = locusObject(c.family, kNormal);
        locus.linePattern = c.pattern;
        // The span is a local copy, so marking it coloured does not touch the constant case.
        SampleSpan span = c.family.span();
        if (c.coloured) {
            span.coloured = true;
        }
        EXPECT_EQ(straightFamilyPath(&port, &locus, span), c.path) << c.what;
    }
    // Puts the shared scale back for later tests. The loop uses EXPECT, which does not leave the
    // test on a mismatch, so this line is still reached.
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
    // The shape class stays 0 because the straight drawing is called directly below, not looked up
    // by class.
    family.add(straight(10, 5, 10, 40));
    family.add(straight(20.4, 5, 20.4, 40));  // rounded to a whole column
    family.add(straight(30, -50, 30, 200));   // clipped to the page
    GObj locus = locusObject(family, kNormal);
    locus.color = makeColorRef(0, 0, 0);
    drawStraightRegion(&port, &locus, family.span());
    // Blank columns on either side show that no coverage spreads beyond the one-pixel line.
    EXPECT_EQ(canvas.markedInColumn(9).size(), 0u);
    EXPECT_EQ(canvas.markedInColumn(11).size(), 0u);
    for (int x : {10, 20}) {
        const std::vector<int> rows = canvas.markedInColumn(x);
        ASSERT_EQ(rows.size(), 35u) << x;  // 5 to 39: the end pixel is left out
        EXPECT_EQ(rows.front(), 5);
        EXPECT_EQ(pixel(x, 20), qRgb(0, 0, 0)) << x;  // no anti-aliasing
    }
    // The third segment runs past both edges of the 64-row canvas, so its column is filled; the
    // bound lets one row be missing.
    EXPECT_GE(canvas.markedInColumn(30).size(), 63u);
}

TEST_F(ShapeRegionDrawingTest, ARecordedRegionIsACopyUntilItsObjectIsForgotten) {
    Family family = circles(50, 50, false);
    GObj locus = locusObject(family, kNormal);
    recordPickRegion(&locus, family.span());
    // Assigning the same size overwrites the bytes in place, so a recording that had merely kept
    // the pointer would now read zeros.
    family.records.assign(family.records.size(), std::byte{0});
    const SampleSpan* recorded = drawnSamplesOf(&locus);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->count, 4);
    // The first circle is centred at 50 - 12 = 38 with radius 14, so (52, 50) lies exactly on its
    // outline, within the tolerance of 2.
    EXPECT_TRUE(circleSamplesHit(&locus, *recorded, Point16{38 + 14, 50}, 2));
    forgetDrawnSamples(&locus);
    EXPECT_EQ(drawnSamplesOf(&locus), nullptr);
}

// The output passes draw a locus where their placement puts it: shifted by
// the origin offset, then scaled, exactly as the screen drawing of a locus
// whose samples were built there; the locus keeps its own records.
class PrintedLocusTest : public DrawTest {
  protected:
    static constexpr int kSize = 240;
    static constexpr OutputPlacement kPlacement{10, 10, 2};
    static constexpr double kCentre = 50;
    // The offset is added before scaling: (50 + 10) * 2 = 120, the middle of the 240-pixel canvas.
    // Scaling first would give 110.
    static constexpr double kPlacedCentre = (kCentre + 10) * 2;

    template <typename Draw>
    QImage render(Draw draw) {
        // Each render has a new canvas and port, so two images can differ only by what draw does.
        TestCanvas canvas(kSize, kSize);
        DrawPort port;
        openPortOnDC(&port, canvas.dc.get());
        port.pageRect = {0, 0, kSize, kSize};
        port.frameRect = port.pageRect;
        draw(&port);
        closePortGraphics(&port);
        canvas.surface->finish();
        return canvas.image.convertToFormat(QImage::Format_ARGB32);
    }
    QImage blank() {
        return render([](DrawPort*) {});
    }
};

TEST_F(PrintedLocusTest, FamiliesArePlacedAndScaled) {
    const std::vector<Family> originals = familiesAbout(kCentre, kCentre, 1);
    const std::vector<Family> placed = familiesAbout(kPlacedCentre, kPlacedCentre, 2);
    for (std::size_t i = 0; i < originals.size(); ++i) {
        const Family& original = originals[i];
        GObj locus = locusObject(original, kNormal);
        const ShapeOps* row = shapeOpsRow(original.shapeClass);
        const std::vector<std::byte> before = original.records;
        const QImage printed = render([&](DrawPort* port) {
            // Gets the unplaced records and the placement. The expected image uses the same locus
            // with records built at the placed centre and twice the size, so line width must not
            // be scaled along with the geometry.
            row->drawForPrinting(port, &locus, original.span(), kPlacement);
        });
        const QImage expected =
            render([&](DrawPort* port) { row->draw(port, &locus, placed[i].span()); });
        EXPECT_TRUE(printed == expected) << "family " << i;
        // Two empty pictures would also be equal, so the expected one must show something.
        EXPECT_FALSE(expected == blank()) << "family " << i;
        EXPECT_EQ(original.records, before) << "family " << i;
    }
}

// A function plot or point locus through its kind's output slot.
TEST_F(PrintedLocusTest, CurvesArePlacedAndScaled) {
    installSamplerDrawing();
    const auto spiral = [](double c, double k) {
        std::vector<SampleRec> samples;
        for (int i = 0; i < 40; ++i) {
            const double t = i * 0.3;
            samples.push_back(SampleRec{c + k * 2.6 * t * std::cos(t), c + k * 2.6 * t * std::sin(t),
                                        t, i == 0 ? kSampleStartsPiece : kSampleJoined});
        }
        // A gap in the middle checks that placing the samples keeps an undefined one undefined;
        // the placed curve has the same gap.
        samples[20].state = kSampleUndefined;
        return samples;
    };
    GObjHead look{};
    look.color = makeColorRef(20, 60, 160);
    GObj* plot = allocGObj(kind::Sampler, look);
    ASSERT_NE(plot, nullptr);
    plot->defined = 1;
    SamplerData& data = samplerData(plot);
    data.tracedKind = kind::Point;
    data.shapeClass = kShapePoint;
    data.sampleStride = kCurveSampleStride;
    std::vector<SampleRec> original = spiral(kCentre, 1);
    std::vector<SampleRec> placed = spiral(kPlacedCentre, 2);
    // One count serves both curves, as each has 40 samples.
    data.settings.sampleCount = static_cast<std::int32_t>(original.size());

    // The plot only borrows the vector's buffer, so neither vector may be resized while the plot
    // points at it.
    data.samples = reinterpret_cast<std::byte*>(original.data());
    const std::vector<SampleRec> before = original;
    // The output slot is handed a pointer to this local copy, as kPlacement itself is constant.
    OutputPlacement placement = kPlacement;
    DrawContext context;
    const QImage printed = render([&](DrawPort* port) {
        // The port lives only inside render, so each render must set the context's port anew
        // before the kind's function is called.
        context.port = port;
        kindClass(kind::Sampler).drawForOutput(&context, plot, &placement);
    });
    EXPECT_EQ(std::memcmp(before.data(), original.data(), before.size() * sizeof(SampleRec)), 0);
    data.samples = reinterpret_cast<std::byte*>(placed.data());
    const QImage expected = render([&](DrawPort* port) {
        context.port = port;
        kindClass(kind::Sampler).draw(&context, plot);
    });
    EXPECT_TRUE(printed == expected);
    EXPECT_FALSE(expected == blank());
    // The buffer belongs to the vector, so the pointer is cleared before the record is released.
    data.samples = nullptr;
    freeGObjRecord(plot);
}

// A shape iterated many times may repeat itself hundreds of times to a
// pixel: copies within an eighth of a pixel of the last one drawn draw only
// the first and the last, and a band draws no copy beyond its rows.
Family oneCopy(int shapeClass, bool interior, double shift) {
    constexpr double kX = 40;
    constexpr double kY = 120;
    switch (shapeClass) {
        case kShapeStraight: {
            Family f = slantedSegments(kX, kY);
            f.records.clear();
            f.count = 0;
            f.add(straight(kX - 20 + shift, kY + 20, kX + 10 + shift, kY - 20));
            return f;
        }
        case kShapeCircle: {
            Family f = circles(kX, kY, interior);
            f.records.clear();
            f.count = 0;
            // The box ignores the shift: for shifts under a tenth of a pixel its edges would be
            // cut to the same whole numbers, 26 and 54 across.
            f.add(CircleSample{kX + shift, kY, 14, boxAround(kX, kY, 14), 1});
            return f;
        }
        case kShapeArc: {
            Family f = arcs(kX + shift, kY - 12, interior);
            // Drops the first arc, of radius 10, and the resize below keeps just the next, of
            // radius 17. The builder adds 12 to the height it is given, so the centre ends up at
            // kY.
            f.records.erase(f.records.begin(), f.records.begin() + f.stride);
            f.records.resize(std::size_t(f.stride));
            f.count = 1;
            return f;
        }
        default: {
            Family f = triangles(kX + shift, kY);
            f.records.resize(std::size_t(f.stride));
            f.count = 1;
            return f;
        }
    }
}

TEST_F(ShapeRegionDrawingTest, CopiesInAnEighthOfAPixelDrawAsTheirEndsAndOnlyNearTheRows) {
    struct Case {
        const char* name;
        int shapeClass;
        bool interior;
    };
    const Case cases[] = {{"segments", kShapeStraight, false}, {"circles", kShapeCircle, false},
                          {"interiors", kShapeCircle, true},   {"arcs", kShapeArc, false},
                          {"sectors", kShapeArc, true},        {"triangles", kShapePolygon, true}};
    const auto render = [](const Family& family, DeviceRect band) {
        TestCanvas canvas(kCell, 2 * kCell);
        DrawPort port;
        openPortOnDC(&port, canvas.dc.get());
        port.pageRect = {0, 0, kCell, 2 * kCell};
        port.frameRect = port.pageRect;
        // An empty rectangle sets no limit on rows; a filled one restricts drawing to its own.
        port.bandRows = band;
        GObj locus = locusObject(family, kNormal);
        shapeOpsRow(family.shapeClass)->draw(&port, &locus, family.span());
        closePortGraphics(&port);
        canvas.surface->finish();
        return canvas.image.convertToFormat(QImage::Format_ARGB32);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 2,000 copies across a tenth of a pixel.
        Family many = oneCopy(c.shapeClass, c.interior, 0);
        for (int i = 1; i < 2000; ++i) {
            // The shift reaches 1999 / 20000, about 0.1 pixel, so every copy stays within an
            // eighth of a pixel of the first. The bytes are appended directly, so the count is
            // raised by hand.
            const Family next = oneCopy(c.shapeClass, c.interior, i / 20000.0);
            many.records.insert(many.records.end(), next.records.begin(), next.records.end());
            ++many.count;
        }
        Family ends = oneCopy(c.shapeClass, c.interior, 0);
        const Family last = oneCopy(c.shapeClass, c.interior, 1999 / 20000.0);
        ends.records.insert(ends.records.end(), last.records.begin(), last.records.end());
        ++ends.count;
        Family none = ends;
        // The records stay but the count says none, so the blank picture still goes through the
        // same drawing call.
        none.count = 0;
        const QImage blank = render(none, {});
        const QImage drawn = render(many, {});
        // Translucent shapes make this strict: two layers at opacity 0.35 cover about 58 percent,
        // while two thousand would be practically solid, so a copy that should have been skipped
        // would darken the picture.
        EXPECT_TRUE(drawn == render(ends, {}));
        EXPECT_FALSE(drawn == blank);
        // The copies lie in rows 90 to 150; a band of rows 0 to 60 draws none.
        const DeviceRect band{0, 0, kCell, 60};
        EXPECT_TRUE(render(many, band) == blank);
    }
}

}  // namespace
}  // namespace trellion::testing
