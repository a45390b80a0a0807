/*
 * Checks the arithmetic behind points, straights and circles by calling the geometry functions
 * directly with small screen coordinates, where y grows downwards. Boxes and hits work on rounded
 * 16-bit pixels, so many cases sit just inside or just outside a limit. The straight tests take
 * their input from straightFrom, which refreshes the drawn ends and the box before a hit or
 * marquee test uses them. The radius construction test needs a fixture because it sets display
 * units that circleByMeasuredRadius reads without receiving them as an argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/geometry/display_units.h"
#include "model/kinds/points/point_geometry.h"
#include "model/kinds/shapes/circle_geometry.h"
#include "model/kinds/shapes/straight_geometry.h"
#include "model/paths/path_types.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(PointGeometryTest, BoxHitAndUnitPoints) {
    // Coordinates are limited to ±30000 so that they fit 16 bits: 30000.7 becomes 30000 and -40000
    // becomes -30000.
    EXPECT_EQ(pointBox({30000.7, -40000}), (Rect16{30000, -30000, 30000, -30000}));
    // Halves round towards the larger value, as floor(v + 0.5) does: 2.5 gives 3, but -2.5 gives
    // -2, not -3.
    EXPECT_EQ(pointBox({2.5, -2.5}), (Rect16{3, -2, 3, -2}));
    // Tolerance 3, radius 4, outline 2: within 3 + 4 + 1 + 1 = 9.
    EXPECT_TRUE(pointHit({10, 10}, {19, 10}, 3, 4, 2));
    // Both offsets are 7, within 9 on each axis, but the distance √98 ≈ 9.9 is not: the test is
    // round, not square.
    EXPECT_FALSE(pointHit({10, 10}, {17, 17}, 3, 4, 2));
    // The rounding decides this: 10.5 becomes 11, and 11 + 2 just touches 13, while the unrounded
    // 12.5 would miss.
    EXPECT_TRUE(pointMeetsRect({10.5, 10.5}, 2, Rect16{13, 13, 20, 20}));
    EXPECT_FALSE(pointMeetsRect({10.5, 10.5}, 2, Rect16{14, 0, 20, 20}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A centre that is not a number must miss even a rectangle around the origin.
    EXPECT_FALSE(pointMeetsRect({nan, 0}, 2, Rect16{-5, -5, 5, 5}));

    double unit = 0;
    // A unit cannot shrink to nothing or turn negative: 40 lies left of the origin at 100, so the
    // distance is held at 0.1.
    EXPECT_EQ(horizontalUnitPoint({100, 50}, 40, unit), (DPoint{100.1, 50}));
    EXPECT_DOUBLE_EQ(unit, 0.1);
    EXPECT_EQ(horizontalUnitPoint({100, 50}, 130, unit), (DPoint{130, 50}));
    // Vertical units count up the screen, so 80 is on the wrong side of 50 and 0.1 is used, while
    // 20 below gives 50 - 20 = 30.
    EXPECT_EQ(verticalUnitPoint({100, 50}, 80, unit), (DPoint{100, 49.9}));
    EXPECT_EQ(verticalUnitPoint({100, 50}, 20, unit), (DPoint{100, 20}));
    EXPECT_DOUBLE_EQ(unit, 30);

    // The y value is subtracted because screen y grows downwards: 100 + 2·10 = 120 and 100 - 3·20
    // = 40.
    EXPECT_EQ(plotCartesian({100, 100}, 10, 20, 2, 3), (DPoint{120, 40}));
    const DPoint polar = plotPolar({100, 100}, 10, 10, 2, 3.141592653589793 / 2);
    EXPECT_NEAR(polar.x, 100, 1e-12);
    EXPECT_NEAR(polar.y, 80, 1e-12);
    EXPECT_EQ(midpointOf({0, 0}, {4, -6}), (DPoint{2, -3}));
}

TEST(PointGeometryTest, PlottedPointReasons) {
    // The flag is decided first: false gives 18 even though the fraction is on the path.
    EXPECT_EQ(plottedPointReason(false, kFractionOnPath), 18);
    EXPECT_EQ(plottedPointReason(true, kFractionOutOfRange), 16);
    EXPECT_EQ(plottedPointReason(true, kFractionOffPath), 17);
}

TEST(PointGeometryTest, PositionRecordLengths) {
    std::vector<std::uint8_t> record(24, 0);
    record[7] = 0x40;   // x = 2.0
    record[15] = 0xc0;  // y = −2.0
    DPoint location{5, 5};
    // Twelve bytes cannot hold two doubles, so the read is refused and the location keeps its old
    // value.
    EXPECT_EQ(readPointPositionRecord(location, record.data(), 12), 40);
    EXPECT_EQ(location, (DPoint{5, 5}));
    // Bytes beyond the first 16 do not stop the read; the result 4 instead of 0 tells that the
    // record was too long.
    EXPECT_EQ(readPointPositionRecord(location, record.data(), 24), 4);
    EXPECT_EQ(location, (DPoint{2, -2}));
    EXPECT_EQ(readPointPositionRecord(location, record.data(), 16), 0);
}

// Sets just the two defining points and lets the refresh derive the slope, the drawn ends and the
// box. The points must differ, or the expectation inside fails.
StraightGeometry straightFrom(DPoint p1, DPoint p2, StraightType type, Rect16& box) {
    StraightGeometry straight;
    straight.line.p1 = p1;
    straight.line.p2 = p2;
    Rect16 extent;
    EXPECT_TRUE(refreshStraightGeometry(straight, type, box, extent));
    return straight;
}

TEST(StraightGeometryTest, RefreshDrawnEndsByType) {
    Rect16 box, extent;
    const StraightGeometry segment = straightFrom({10, 20}, {30.6, 20}, kSegmentStraight, box);
    EXPECT_EQ(box, (Rect16{10, 20, 31, 20}));
    const StraightGeometry ray = straightFrom({10, 20}, {10, 30}, kRayStraight, box);
    EXPECT_EQ(ray.line.slope, kInfinity);
    // A ray is drawn from p1 through p2 out to the 20000 limit, here straight down; a line reaches
    // the limit both ways.
    EXPECT_EQ(box, (Rect16{10, 20, 10, 20000}));
    straightFrom({10, 20}, {30, 20}, kLineStraight, box);
    EXPECT_EQ(box, (Rect16{-20000, 20, 20000, 20}));
    StraightGeometry collapsed;
    collapsed.line.p1 = collapsed.line.p2 = DPoint{4, 4};
    // Coincident points give no direction, so the refresh reports the straight as undefined.
    EXPECT_FALSE(refreshStraightGeometry(collapsed, kSegmentStraight, box, extent));
    EXPECT_TRUE(straightMeetsRect(segment, Rect16{15, 15, 18, 25}));
    EXPECT_FALSE(straightMeetsRect(segment, Rect16{15, 25, 18, 28}));
}

TEST(StraightGeometryTest, HitTestsTheBoxFirst) {
    Rect16 box;
    const StraightGeometry segment = straightFrom({0, 0}, {100, 0}, kSegmentStraight, box);
    EXPECT_TRUE(straightHit(segment, box, {50, 3}, 1, 3));
    EXPECT_FALSE(straightHit(segment, box, {50, 4}, 1, 3));
    EXPECT_FALSE(straightHit(segment, box, {150, 0}, 1, 3));  // on the line, past the end
    // The box is widened before the press is compared with it, so 2 pixels past the end still
    // hits, while 150 above does not.
    EXPECT_TRUE(straightHit(segment, box, {102, 0}, 1, 3));
    EXPECT_TRUE(straightHit(segment, box, {50, 4}, 4, 3));  // a wider pen
}

TEST(StraightGeometryTest, PerpendicularParallelAndBisector) {
    StraightLine s;
    setLineFromPoints(s, {0, 0}, {10, 0});
    DPoint p1, p2;
    perpendicularThrough({5, 5}, s, p1, p2);
    // The given point ends up halfway between p1 and p2, and the new pair is as long as s: 10 in
    // both constructions.
    EXPECT_EQ(p1, (DPoint{5, 0}));
    EXPECT_EQ(p2, (DPoint{5, 10}));
    parallelThrough({5, 5}, s, p1, p2);
    EXPECT_EQ(p1, (DPoint{0, 5}));
    EXPECT_EQ(p2, (DPoint{10, 5}));

    struct Case {
        DPoint a, vertex, c;
        bool defined;
        DPoint p2;
    };
    // The expected p2 is the mean of the two arms' unit vectors times this length, about 94.87.
    // The arms' own lengths of 10 and 30 do not matter, and opposite arms cancel to zero, which
    // leaves no bisector.
    const double arm = std::sqrt(9000.0);
    const Case cases[] = {
        {{10, 0}, {0, 0}, {0, 10}, true, {arm / 2, arm / 2}},
        {{10, 0}, {0, 0}, {30, 0}, true, {arm, 0}},  // a zero angle: the arm itself
        {{10, 0}, {0, 0}, {-30, 0}, false, {}},      // a straight angle
        {{0, 0}, {0, 0}, {5, 5}, false, {}},         // an arm of no length
    };
    for (const Case& c : cases) {
        DPoint b1, b2;
        ASSERT_EQ(angleBisector(c.a, c.vertex, c.c, b1, b2), c.defined);
        if (c.defined) {
            EXPECT_EQ(b1, c.vertex);
            EXPECT_NEAR(b2.x, c.p2.x, 1e-9);
            EXPECT_NEAR(b2.y, c.p2.y, 1e-9);
        }
    }
}

TEST(StraightGeometryTest, PositionRecordLengths) {
    StraightLine line;
    setLineFromPoints(line, {1, 2}, {3, 4});
    std::vector<std::uint8_t> record(kStraightPositionRecordSize);
    writeStraightPositionRecord(line, record.data());
    StraightLine copy;
    // Four doubles take 32 bytes, so 24 is refused with 40.
    EXPECT_EQ(readStraightPositionRecord(copy, record.data(), 24), 40);
    EXPECT_EQ(readStraightPositionRecord(copy, record.data(), 32), 0);
    EXPECT_EQ(copy.p2, (DPoint{3, 4}));
}

TEST(CircleGeometryTest, OutlineHitKeepsItsRoundingAndDoesNotOverflow) {
    struct Case {
        Point16 centre;
        int radius;
        Point16 press;
        bool hit;
    };
    // Tolerance 3 and pen 1: g = 3 + 1 = 4.
    const Case cases[] = {
        {{0, 0}, 50, {0, 0}, false},
        {{0, 0}, 50, {54, 0}, true},
        {{0, 0}, 50, {46, 0}, true},
        {{0, 0}, 50, {55, 0}, false},
        {{0, 0}, 50, {45, 0}, false},
        {{0, 0}, 20000, {14142, 14142}, true},  // beyond 16-bit squares
        {{-30000, -30000}, 30000, {30000, 30000}, false},
        {{-30000, 0}, 30000, {0, 0}, true},
    };
    for (const Case& c : cases) {
        // The outline is a band from radius - g to radius + g, both ends included: 46 to 54 for
        // radius 50. Offsets of 60000 give squares of 3.6e9, beyond signed 32 bits, so the sum
        // needs a wider type.
        EXPECT_EQ(circleOutlineHit(c.centre, c.press, c.radius, 1, 3), c.hit)
            << c.press.x << "," << c.press.y;
    }
    EXPECT_TRUE(circleOutlineHit({0, 0}, {53, 0}, 50, 1, 2.9));  // g = whole part of 3.9
    EXPECT_FALSE(circleOutlineHit({0, 0}, {54, 0}, 50, 1, 2.9));
}

TEST(CircleGeometryTest, InteriorAndMarquee) {
    CircleGeometry circle{{100.4, 100}, 50.6};
    // Centre and radius are rounded separately before they are combined: 100 - 51 = 49 and 100 +
    // 51 = 151. Rounding 100.4 - 50.6 = 49.8 would give 50.
    EXPECT_EQ(refreshCircleBox(circle), (Rect16{49, 49, 151, 151}));
    EXPECT_TRUE(circleInteriorHit(circle, {100, 150}));  // 2500 < 2560
    EXPECT_FALSE(circleInteriorHit(circle, {100, 151}));
    // Radii from stored records: far beyond any integer, or not a number.
    EXPECT_TRUE(circleInteriorHit(CircleGeometry{{0, 0}, 1e30}, {100, 150}));
    EXPECT_FALSE(circleInteriorHit(CircleGeometry{{0, 0}, std::nan("")}, {0, 0}));
    const Rect16 inside{90, 90, 110, 110};
    EXPECT_TRUE(circleMeetsRect(inside, circle.screenCentre, circle.screenRadius, false));
    // The last argument restricts the test to the outline, so a rectangle wholly inside the circle
    // meets it only when the argument is false.
    EXPECT_FALSE(circleMeetsRect(inside, circle.screenCentre, circle.screenRadius, true));
    const Rect16 across{140, 90, 200, 110};
    EXPECT_TRUE(circleMeetsRect(across, circle.screenCentre, circle.screenRadius, true));
    const Rect16 nearCorner{140, 140, 200, 200};  // corner 40·√2 ≈ 56.6 away
    // The circle's box reaches 151 and overlaps this rectangle, so comparing boxes alone would
    // wrongly report a meeting.
    EXPECT_FALSE(circleMeetsRect(nearCorner, circle.screenCentre, circle.screenRadius, true));
    CircleGeometry huge{{0, 0}, 1e6};
    EXPECT_EQ(refreshCircleBox(huge), (Rect16{-30000, -30000, 30000, 30000}));
}

class CircleConstructionTest : public testing::EngineTest {};

TEST_F(CircleConstructionTest, RadiusFromPointsSegmentsAndMeasures) {
    CircleGeometry circle;
    EXPECT_FALSE(circleFromTwoPoints(circle, {1, 1}, {1, 1}));
    EXPECT_TRUE(circleFromTwoPoints(circle, {1, 1}, {4, 5}));
    EXPECT_DOUBLE_EQ(circle.radius, 5);
    StraightLine segment;
    setLineFromPoints(segment, {0, 0}, {6, 8});
    EXPECT_TRUE(circleByRadiusOfStraight(circle, {0, 0}, segment));
    EXPECT_DOUBLE_EQ(circle.radius, 10);
    for (const double bad : {0.0, -2.0, kInfinity, std::nan("")}) {
        // A measured radius has to be finite and above zero.
        EXPECT_FALSE(circleByMeasuredRadius(circle, {0, 0}, true, bad));
    }
    // The flag marks whether the measure is defined; false refuses even a usable value of 2.
    EXPECT_FALSE(circleByMeasuredRadius(circle, {0, 0}, false, 2));
    DisplayUnits units;
    units.lengthUnit = 2;  // inches at 100 pixels per inch
    setDisplayUnits(units);
    EXPECT_TRUE(circleByMeasuredRadius(circle, {0, 0}, true, 1.5));
    EXPECT_DOUBLE_EQ(circle.radius, 150);
}

// Follows the calling rule for transform maths: a count of 0 means one length, a positive count
// means that many x, y pairs. The length comes out negative here on purpose.
void dilateByMinusTwo(const double* source, double* destination, int count, const void*) {
    if (count == 0) {
        destination[0] = -2 * source[0];
    }
    for (int i = 0; i < 2 * count; ++i) {
        destination[i] = -2 * source[i];
    }
}

TEST(CircleGeometryTest, ImageKeepsAPositiveRadius) {
    const CircleGeometry circle{{10, 20}, 5};
    CircleGeometry image;
    transformCircle(image, circle, dilateByMinusTwo, nullptr);
    EXPECT_EQ(image.centre, (DPoint{-20, -40}));
    // The callback turns the length 5 into -10, and transformCircle has to drop the sign.
    EXPECT_EQ(image.radius, 10);
    std::vector<std::uint8_t> record(kCirclePositionRecordSize);
    writeCirclePositionRecord(image, record.data());
    CircleGeometry copy;
    EXPECT_EQ(readCirclePositionRecord(copy, record.data(), 16), 40);
    EXPECT_EQ(readCirclePositionRecord(copy, record.data(), 24), 0);
    EXPECT_EQ(copy.radius, 10);
}

}  // namespace
}  // namespace trellion
