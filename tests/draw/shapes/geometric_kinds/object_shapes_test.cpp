// Shapes of the geometric kinds on plain geometry: the straight ends, and
// what normal, highlighted, selected and traced draws put on the pixels.
#include <gtest/gtest.h>

#include <numbers>

#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/shapes/geometric_kinds/kind_draw_slots.h"
#include "draw/shapes/geometric_kinds/object_shapes.h"
#include "../../draw_test_support.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/preferences.h"
#include "model/update/draw_port_interface.h"
#include "model/update/output_placement.h"

namespace trellion {
namespace {

using testing::TestCanvas;

constexpr QRgb kWhite = qRgb(255, 255, 255);

GObj objectOf(GenusId genus, KindId kind, std::uint8_t flags = 0) {
    GObj obj{};
    obj.genus = genus;
    obj.kind = kind;
    obj.opacity = 1.0f;
    obj.lineWidth = kThinLine;
    obj.linePattern = kSolidLine;
    obj.pointSize = kSmallPoint;
    obj.color = makeColorRef(200, 0, 0);
    setGObjDrawFlags(&obj, flags);
    return obj;
}

TEST(RayExitPoint, LeavesThroughTheEdgeItHeadsFor) {
    const DeviceRect rect{0, 0, 100, 50};
    struct Case {
        PointD from, towards;
        bool inside;
        PointD exit;
    };
    const Case cases[] = {
        {{10, 10}, {20, 10}, true, {100, 10}},    // level, to the right
        {{10, 10}, {0, 10}, true, {0, 10}},       // level, to the left
        {{10, 10}, {10, 5}, true, {10, 0}},       // up
        {{10, 10}, {10, 20}, true, {10, 50}},     // down
        {{10, 10}, {20, 30}, true, {30, 50}},     // steep: through the bottom
        {{10, 10}, {40, 15}, true, {100, 25}},    // shallow: through the right
        {{150, 10}, {160, 10}, true, {100, 10}},  // from outside: the edge behind it
        {{-10, 60}, {0, 60}, false, {}},          // level below the rectangle
    };
    for (const Case& c : cases) {
        const double slope =
            c.towards.x != c.from.x ? (c.towards.y - c.from.y) / (c.towards.x - c.from.x) : 0.0;
        PointD exit{-1, -1};
        EXPECT_EQ(rayExitPoint(c.from, c.towards, slope, rect, &exit), c.inside)
            << c.from.x << "," << c.from.y;
        if (c.inside) {
            EXPECT_DOUBLE_EQ(exit.x, c.exit.x);
            EXPECT_DOUBLE_EQ(exit.y, c.exit.y);
        }
    }
    PointD untouched{7, 7};
    EXPECT_FALSE(rayExitPoint({5, 5}, {5, 5}, 0, rect, &untouched));
    EXPECT_DOUBLE_EQ(untouched.x, 7);
}

class ObjectShapesTest : public testing::PortOnCanvasTest {
  protected:
    ObjectShapesTest() : PortOnCanvasTest(64) {}
};

TEST_F(ObjectShapesTest, StraightEndsByGenus) {
    PointD far;
    PointD near;
    GObj line = objectOf(genus::Line, kind::Straight);
    straightEndpoints(&line, &port, {{20, 20}, {20, 20}, 0}, &far, &near);
    EXPECT_DOUBLE_EQ(far.x, 20);  // coinciding points stand for themselves
    EXPECT_DOUBLE_EQ(near.x, 20);
    straightEndpoints(&line, &port, {{20, 20}, {30, 20}, 0}, &far, &near);
    EXPECT_DOUBLE_EQ(far.x, 64);
    EXPECT_DOUBLE_EQ(near.x, 0);

    GObj ray = objectOf(genus::Ray, kind::Straight);
    straightEndpoints(&ray, &port, {{20, 20}, {30, 20}, 0}, &far, &near);
    EXPECT_DOUBLE_EQ(near.x, 20);
    EXPECT_DOUBLE_EQ(far.x, 64);
    straightEndpoints(&ray, &port, {{200, -50}, {210, -60}, -1}, &far, &near);
    EXPECT_DOUBLE_EQ(far.x, 210);  // the exit from outside is outside: not used
    EXPECT_DOUBLE_EQ(near.x, 200);

    GObj segment = objectOf(genus::Midpoint, kind::Straight);
    segment.genus = genus::Segment;
    straightEndpoints(&segment, &port, {{20, 20}, {30, 25}, 0.5}, &far, &near);
    EXPECT_DOUBLE_EQ(near.x, 20);
    EXPECT_DOUBLE_EQ(far.x, 30);
}

TEST_F(ObjectShapesTest, PointOutlineAndHalo) {
    GObj point = objectOf(genus::Point, kind::Point);
    point.pointSize = kMediumPoint;  // radius 4, outline 1.25
    drawPointShape(&port, &point, {16, 16});
    EXPECT_GT(qBlue(pixel(20, 16)), 200);  // the outline in the selection fill colour
    EXPECT_EQ(pixel(16, 16), qRgb(200, 0, 0));

    setGObjDrawFlags(&point, kDrawTrace);
    drawPointShape(&port, &point, {40, 16});
    // Half alpha, and no outline on a trace.
    EXPECT_EQ(qRed(pixel(43, 16)), 228);
    EXPECT_NEAR(qBlue(pixel(43, 16)), qGreen(pixel(43, 16)), 1);
    EXPECT_EQ(pixel(44, 16), kWhite);

    GObj dot = objectOf(genus::Point, kind::Point);
    dot.pointSize = kDotPoint;
    drawPointHaloShape(&port, &dot, {16, 40});  // radius 1.5 + 1.5 + 0.5 with a 1-pixel pen
    EXPECT_EQ(pixel(16, 40), kWhite);
    EXPECT_EQ(pixel(18, 40), kWhite);
    EXPECT_NE(pixel(20, 40), kWhite);
    EXPECT_EQ(pixel(21, 40), kWhite);
}

TEST_F(ObjectShapesTest, CircleHaloOfASmallCircleIsOnlyTheOuterRing) {
    GObj circle = objectOf(genus::Circle, kind::Circle);
    drawCircleHaloShape(&port, &circle, {{32, 32}, 1.5});  // offset 2
    EXPECT_EQ(pixel(32, 32), kWhite);
    EXPECT_NE(pixel(35, 32), kWhite);
    EXPECT_NE(pixel(32, 29), kWhite);
    EXPECT_EQ(pixel(37, 32), kWhite);
}

TEST_F(ObjectShapesTest, OnlyTheSectorGenusFillsToTheCentre) {
    // Quarters below and right of their centres: the chord of a segment cuts
    // the corner at the centre off.
    GObj sector = objectOf(genus::ArcSector, kind::ArcInterior);
    drawArcInteriorShape(&port, &sector, {{2, 2}, 25, 0, std::numbers::pi / 2, true, {}});
    GObj other = objectOf(genus::ArcInterior, kind::ArcInterior);
    drawArcInteriorShape(&port, &other, {{30, 30}, 30, 0, std::numbers::pi / 2, true, {}});
    EXPECT_EQ(pixel(6, 6), qRgb(200, 0, 0));
    EXPECT_EQ(pixel(34, 34), kWhite);
    EXPECT_EQ(pixel(50, 50), qRgb(200, 0, 0));
}

TEST_F(ObjectShapesTest, TracesDrawAtTheirOpacityOnALayer) {
    TestCanvas layer(64, 64, Qt::transparent);
    DrawPort layerPort;
    openPortOnDC(&layerPort, layer.dc.get());
    layerPort.pageRect = {0, 0, 64, 64};
    GObj triangle = objectOf(genus::Triangle, kind::Polygon, kDrawTrace);
    triangle.opacity = 0.5f;
    const PointD vertices[] = {{2, 2}, {40, 2}, {2, 40}};
    drawPolygonShape(&layerPort, &triangle, vertices, 3);
    drawPolygonShape(&layerPort, &triangle, vertices, 3);  // replaces, does not darken
    GObj segment = objectOf(genus::Segment, kind::Straight, kDrawTrace);
    segment.lineWidth = kMediumLine;
    drawStraightShape(&layerPort, &segment, {{10, 50}, {60, 50}, 0});
    closePortGraphics(&layerPort);
    EXPECT_EQ(qAlpha(layer.pixel(10, 10)), 95);  // 0.75 x 0.5
    EXPECT_EQ(qAlpha(layer.pixel(30, 50)), 127);
    EXPECT_EQ(qAlpha(layer.pixel(30, 30)), 0);
}

TEST_F(ObjectShapesTest, HighlightedInteriorsGetTheEmphasisOutline) {
    GObj disc = objectOf(genus::CircleInt, kind::CircleInterior, kDrawHighlighted);
    disc.color = makeColorRef(0, 160, 0);
    drawCircleInteriorShape(&port, &disc, {{32, 32}, 20});
    EXPECT_EQ(pixel(32, 32), qRgb(0, 160, 0));
    EXPECT_EQ(pixel(52, 32), qRgb(250, 5, 5));
}

TEST_F(ObjectShapesTest, PrintedRaysGetOneArrowheadAndSegmentsNone) {
    drawingState().print.printing = true;
    GObj ray = objectOf(genus::Ray, kind::Straight);
    drawStraightShape(&port, &ray, {{4, 20}, {14, 20}, 0});
    GObj segment = objectOf(genus::Segment, kind::Straight);
    drawStraightShape(&port, &segment, {{4, 40}, {60, 40}, 0});
    globalPreferences().exportArrowheads = 0;
    drawStraightShape(&port, &ray, {{4, 56}, {14, 56}, 0});
    EXPECT_NE(pixel(60, 17), kWhite);  // a wing near the far end
    EXPECT_EQ(pixel(6, 17), kWhite);   // none at the origin
    EXPECT_EQ(pixel(56, 37), kWhite);
    EXPECT_EQ(pixel(60, 53), kWhite);
}

TEST_F(ObjectShapesTest, PathMarksAreCentredOnTheAnchor) {
    GObj marker = objectOf(genus::PathMarker, kind::PathMarker);
    // A path running down the page: crossbars lie across it, half a step apart.
    PathMarkerShape bars{2, kCrossbarMarker, {20, 20}, {0, 8}, {}};
    drawPathMarkerShape(&port, &marker, bars);
    EXPECT_EQ(canvas.markedInColumn(14), (std::vector<int>{16, 20}));
    EXPECT_EQ(pixel(27, 20), kWhite);

    PathMarkerShape solid{1, kSolidArrowMarker, {44, 40}, {0, 8}, {}};
    drawPathMarkerShape(&port, &marker, solid);
    EXPECT_EQ(pixel(44, 39), qRgb(200, 0, 0));  // the chevron is filled
    PathMarkerShape hollow{1, kHollowArrowMarker, {20, 50}, {0, 8}, {}};
    drawPathMarkerShape(&port, &marker, hollow);
    EXPECT_EQ(pixel(20, 49), kWhite);  // filled with the background
    EXPECT_NE(pixel(20, 54), kWhite);  // the tip
}

// Printing moves the marker by the pass's offset and scales it and its
// direction, leaving the object as it was.
TEST_F(ObjectShapesTest, PrintedMarkersArePlacedAndScaledByThePass) {
    installKindDrawing();
    const GObj look = objectOf(genus::PathMarker, kind::PathMarker);
    GObj* marker = allocGObj(kind::PathMarker, look);
    ASSERT_NE(marker, nullptr);
    marker->genus = genus::PathMarker;
    PathMarkerData& data = pathMarkerData(marker);
    data.properties.ticks = 2;
    data.properties.style = kCrossbarMarker;
    data.point = {5, 6};
    data.direction = {0, 4};
    OutputPlacement placement{5, 4, 2};
    DrawContext context;
    context.port = &port;
    kindClass(kind::PathMarker).drawForOutput(&context, marker, &placement);
    // As the crossbars drawn at (20, 20) along (0, 8) above.
    EXPECT_EQ(canvas.markedInColumn(14), (std::vector<int>{16, 20}));
    EXPECT_EQ(data.point.x, 5);
    EXPECT_EQ(data.point.y, 6);
    EXPECT_EQ(data.direction.y, 4);
    freeGObjRecord(marker);
}

}  // namespace
}  // namespace trellion
