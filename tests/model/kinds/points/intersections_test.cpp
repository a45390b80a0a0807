/*
 * Checks where straights, circles, arcs and polygons cross, and which crossing is chosen when
 * there are two. Inputs are built from points with lineFrom, or wrapped by circleLikeOf so that
 * circles and arcs go through the same functions. A crossing counts only if it lies on the drawn
 * extent of both objects, and a side of +1 or -1 picks between two candidates. The plain functions
 * fail when the chosen candidate is off the object, while the EitherSide ones then try the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/kinds/points/intersections.h"

namespace trellion {
namespace {

// Goes through setLineFromPoints so that the values derived from the points, such as the slope,
// agree with them.
StraightLine lineFrom(DPoint p1, DPoint p2) {
    StraightLine line;
    setLineFromPoints(line, p1, p2);
    return line;
}

void expectNear(DPoint actual, DPoint expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(IntersectLinesTest, ExtentsOfEachType) {
    // point is compared only for cases that meet; the others check that the output was left alone.
    struct Case {
        StraightLine a;
        StraightType typeA;
        StraightLine b;
        StraightType typeB;
        bool meets;
        DPoint point;
    };
    const StraightLine horizontal = lineFrom({0, 0}, {10, 0});
    const Case cases[] = {
        // Meeting exactly at end points.
        {horizontal,
         kSegmentStraight,
         lineFrom({10, 0}, {10, 10}),
         kSegmentStraight,
         true,
         {10, 0}},
        {horizontal, kSegmentStraight, lineFrom({0, 5}, {0, -5}), kSegmentStraight, true, {0, 0}},
        {horizontal, kSegmentStraight, lineFrom({12, 5}, {12, -5}), kSegmentStraight, false, {}},
        {horizontal, kRayStraight, lineFrom({12, 5}, {12, -5}), kSegmentStraight, true, {12, 0}},
        {horizontal, kRayStraight, lineFrom({-2, 5}, {-2, -5}), kLineStraight, false, {}},
        {horizontal, kLineStraight, lineFrom({-2, 5}, {-2, 6}), kRayStraight, false, {}},
        {horizontal, kLineStraight, lineFrom({-2, 5}, {-2, 6}), kLineStraight, true, {-2, 0}},
        // Parallel within |h| < 1e-8, although the lines cross far away.
        {lineFrom({0, 0}, {1, 0}),
         kLineStraight,
         lineFrom({0, 1}, {1, 1 + 0.9e-8}),
         kLineStraight,
         false,
         {}},
    };
    for (const Case& c : cases) {
        // A value that none of the cases yields, so a write on failure would show.
        DPoint point{99, 99};
        LinePositions positions;
        // The types are passed in the opposite order to the lines: typeB comes before typeA.
        // Swapping them would turn the ray case at x = 12 into a segment ending at 10, which
        // misses.
        EXPECT_EQ(intersectLines(c.a, c.b, c.typeB, c.typeA, point, &positions), c.meets);
        expectNear(point, c.meets ? c.point : DPoint{99, 99});
    }
    DPoint point;
    LinePositions positions;
    ASSERT_TRUE(intersectLines(horizontal, lineFrom({5, -5}, {5, 15}), kSegmentStraight,
                               kSegmentStraight, point, &positions));
    // Positions run from 0 at p1 to 1 at p2. The crossing (5, 0) is 5 of 10 along the first line
    // and 5 of 20 along the second.
    EXPECT_DOUBLE_EQ(positions.onA, 0.5);
    EXPECT_DOUBLE_EQ(positions.onB, 0.25);
    // Just above the parallel limit, the lines do meet, about 9·10^7 to the left. The positions
    // may be null.
    EXPECT_TRUE(intersectLines(lineFrom({0, 0}, {1, 0}), lineFrom({0, 1}, {1, 1 + 1.1e-8}),
                               kLineStraight, kLineStraight, point, nullptr));
}

TEST(IntersectLinePolygonTest, FirstCrossingAfterTheStart) {
    // The polygon geometry points into these three vectors, so they have to outlive it and must
    // not be resized while it is in use.
    std::vector<DPoint> vertices{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<Point16> screen(4);
    std::vector<PerimeterRow> table(4);
    const PolygonGeometry square{4, vertices.data(), screen.data(), table.data(), 0, 0};
    const Rect16 box{0, 0, 10, 10};
    DPoint point;
    // Starting on the bottom edge, the ray finds the top edge.
    ASSERT_TRUE(intersectLinePolygon(lineFrom({5, 0}, {5, 5}), square, box, point));
    expectNear(point, {5, 10});
    ASSERT_TRUE(intersectLinePolygon(lineFrom({-5, 5}, {0, 5}), square, box, point));
    expectNear(point, {0, 5});
    // The square lies behind the start here, and the next line passes it at y = 20.
    EXPECT_FALSE(intersectLinePolygon(lineFrom({-5, 5}, {-10, 5}), square, box, point));
    EXPECT_FALSE(intersectLinePolygon(lineFrom({-5, 20}, {0, 20}), square, box, point));
}

TEST(IntersectStraightCircleTest, SidesTangentsAndExtents) {
    const CircleLike circle = circleLikeOf(CircleGeometry{{0, 0}, 10});
    struct Case {
        StraightLine line;
        StraightType type;
        int side;
        bool meets;
        DPoint point;
    };
    // Side +1 takes the crossing with the smaller position along the line and -1 the larger, so
    // reversing the line's points exchanges them. A candidate beyond the end of a segment or ray
    // fails; the other one is not tried.
    const Case cases[] = {
        {lineFrom({-20, 0}, {20, 0}), kLineStraight, 1, true, {-10, 0}},
        {lineFrom({-20, 0}, {20, 0}), kLineStraight, -1, true, {10, 0}},
        {lineFrom({20, 0}, {-20, 0}), kLineStraight, 1, true, {10, 0}},   // smaller t first
        {lineFrom({0, -20}, {0, 20}), kLineStraight, 1, true, {0, -10}},  // vertical
        {lineFrom({1, -20}, {2, 20}), kLineStraight, -1, true, {1.74615916, 9.84636624}},  // steep
        // Within 0.0002 of tangency: one touching point for both sides.
        {lineFrom({-20, 10.0001}, {20, 10.0001}), kSegmentStraight, 1, true, {0, 10.0001}},
        {lineFrom({-20, 10.0001}, {20, 10.0001}), kSegmentStraight, -1, true, {0, 10.0001}},
        {lineFrom({10.0001, -5}, {10.0001, 5}), kLineStraight, -1, true, {10.0001, 0}},
        {lineFrom({-20, 10.001}, {20, 10.001}), kLineStraight, 1, false, {}},
        // A segment ending inside the circle.
        {lineFrom({-20, 0}, {0, 0}), kSegmentStraight, 1, true, {-10, 0}},
        {lineFrom({-20, 0}, {0, 0}), kSegmentStraight, -1, false, {}},
        {lineFrom({0, 0}, {20, 0}), kRayStraight, 1, false, {}},
    };
    for (const Case& c : cases) {
        DPoint point{99, 99};
        // The side here is the caller's choice, and null says that the positions are not wanted.
        EXPECT_EQ(intersectStraightCircle(nullptr, c.line, circle, c.type, c.side, point), c.meets);
        if (c.meets) {
            expectNear(point, c.point, 1e-6);
        }
    }
    // Intersection1 and Intersection2 of that segment both fall back to the
    // one crossing on it.
    for (const int side : {1, -1}) {
        // The crossing at (10, 0) lies past the segment's end, so side -1 is answered with (-10,
        // 0) as well.
        DPoint point;
        ASSERT_TRUE(intersectStraightCircleEitherSide(lineFrom({-20, 0}, {0, 0}), kSegmentStraight,
                                                      circle, side, point));
        expectNear(point, {-10, 0});
    }
    CirclePositions positions;
    DPoint point;
    ASSERT_TRUE(intersectStraightCircle(&positions, lineFrom({0, -20}, {0, 20}), circle,
                                        kLineStraight, -1, point));
    // The larger crossing is at y = 10, so (10 + 20) / 40 = 0.75. The angle counts
    // counter-clockwise as seen on the screen, although y grows downwards.
    EXPECT_DOUBLE_EQ(positions.onLine, 0.75);
    EXPECT_NEAR(positions.angle, 3 * 3.141592653589793 / 2, 1e-12);  // below the centre
}

TEST(IntersectStraightCircleTest, ArcsLimitAndReverseTheChoice) {
    ArcGeometry arc;
    Rect16 box;
    ASSERT_TRUE(arcOnCircle(arc, {0, 0}, {-10, 0}, {10, 0}, box));  // the lower half, direction −1
    const CircleLike lower = circleLikeOf(arc, ArcForm::Arc);
    DPoint point;
    // The vertical line meets the circle above (t 0.25) and below (t 0.75);
    // direction −1 turns side +1 to the larger position.
    ASSERT_TRUE(intersectStraightCircle(nullptr, lineFrom({0, -20}, {0, 20}), lower, kLineStraight,
                                        1, point));
    expectNear(point, {0, 10});
    EXPECT_FALSE(intersectStraightCircle(nullptr, lineFrom({0, -20}, {0, 20}), lower, kLineStraight,
                                         -1, point));
    // A sector always counts as direction +1.
    ArcGeometry sector;
    ASSERT_TRUE(arcInteriorOfArc(sector, arc, ArcForm::Sector, box));
    // With direction +1, side 1 means the smaller position again, and (0, -10) is off the lower
    // half.
    EXPECT_FALSE(intersectStraightCircle(nullptr, lineFrom({0, -20}, {0, 20}),
                                         circleLikeOf(sector, ArcForm::Sector), kLineStraight, 1,
                                         point));
    StraightLine chord;
    EXPECT_FALSE(straightOrChord(arc, ArcForm::Arc, chord));
    ArcGeometry straight;
    // Collinear points make a straight arc, which can be treated as its chord. A curved arc
    // cannot, and neither can a sector form of the straight one.
    arcThroughPoints(straight, {0, 0}, {5, 0}, {10, 0}, box);
    ASSERT_TRUE(straightOrChord(straight, ArcForm::Arc, chord));
    EXPECT_EQ(chord.p2, (DPoint{10, 0}));
    EXPECT_FALSE(straightOrChord(straight, ArcForm::Sector, chord));
}

TEST(IntersectCirclesTest, SidesTouchingAndConcentric) {
    const CircleLike left = circleLikeOf(CircleGeometry{{0, 0}, 10});
    const CircleLike right = circleLikeOf(CircleGeometry{{10, 0}, 10});
    DPoint point;
    ASSERT_TRUE(intersectCircles(left, right, 1, point));
    // The centres are 10 apart, so the crossings lie 5 along and √(100 - 25) ≈ 8.66 to either
    // side. Exchanging the circles turns the way round, and with it the meaning of the side.
    expectNear(point, {5, -std::sqrt(75.0)});  // left of the way to the second centre: up
    ASSERT_TRUE(intersectCircles(left, right, -1, point));
    expectNear(point, {5, std::sqrt(75.0)});
    ASSERT_TRUE(intersectCircles(right, left, 1, point));
    expectNear(point, {5, std::sqrt(75.0)});

    const CircleLike touching = circleLikeOf(CircleGeometry{{20, 0}, 10});
    for (const int side : {1, -1}) {
        // The distance 20 equals the sum of the radii, so both sides give the one touching point.
        ASSERT_TRUE(intersectCircles(left, touching, side, point));
        expectNear(point, {10, 0});
    }
    DPoint untouched{99, 99};
    // Concentric circles have no direction between their centres; the next pair is too far apart,
    // 30 against 10 + 5.
    EXPECT_FALSE(intersectCircles(left, circleLikeOf(CircleGeometry{{0, 0}, 5}), 1, untouched));
    EXPECT_FALSE(intersectCircles(left, circleLikeOf(CircleGeometry{{30, 0}, 5}), 1, untouched));
    EXPECT_EQ(untouched, (DPoint{99, 99}));

    ArcGeometry arc;
    Rect16 box;
    ASSERT_TRUE(arcOnCircle(arc, {10, 0}, {0, 0}, {20, 0}, box));  // the lower half of `right`
    const CircleLike lower = circleLikeOf(arc, ArcForm::Arc);
    // Side +1 is the upper crossing, which the lower half does not contain. Unlike a straight
    // meeting an arc, direction -1 does not reverse the side here.
    EXPECT_FALSE(intersectCircles(left, lower, 1, point));
    ASSERT_TRUE(intersectCirclesEitherSide(left, lower, 1, point));
    expectNear(point, {5, std::sqrt(75.0)});
}

TEST(IntersectionTest, MatchesAndSharedEnds) {
    // An offset of 0.5e-4 on both axes still counts as the same point, and 1e-4 on both does not.
    EXPECT_TRUE(sameIntersectionPoint({1, 1}, {1 + 0.5e-4, 1 + 0.5e-4}));
    EXPECT_FALSE(sameIntersectionPoint({1, 1}, {1 + 1e-4, 1 + 1e-4}));

    DPoint shared, otherOfB, otherOfA;
    const StraightLine a = lineFrom({0, 0}, {10, 0});
    // The outputs come in the order shared, other end of b, other end of a, which is easy to mix
    // up.
    ASSERT_TRUE(sharedEndpoint(a, kSegmentStraight, lineFrom({10, 0}, {10, 5}), kSegmentStraight,
                               shared, otherOfB, otherOfA));
    EXPECT_EQ(shared, (DPoint{10, 0}));
    EXPECT_EQ(otherOfA, (DPoint{0, 0}));
    EXPECT_EQ(otherOfB, (DPoint{10, 5}));
    // A ray's only end is its first point.
    EXPECT_FALSE(sharedEndpoint(a, kRayStraight, lineFrom({10, 0}, {10, 5}), kSegmentStraight,
                                shared, otherOfB, otherOfA));
    EXPECT_TRUE(sharedEndpoint(a, kRayStraight, lineFrom({0, 0}, {0, 5}), kRayStraight, shared,
                               otherOfB, otherOfA));
    // A line has no ends at all, so nothing can be shared although the ray starts on it.
    EXPECT_FALSE(sharedEndpoint(a, kLineStraight, lineFrom({0, 0}, {0, 5}), kRayStraight, shared,
                                otherOfB, otherOfA));
}

}  // namespace
}  // namespace trellion
