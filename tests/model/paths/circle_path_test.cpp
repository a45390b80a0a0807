/*
 * Tests a circle as a path on a screen whose y grows downward. A place on it can be given as an
 * angle in radians, as a position holding cosine and sine, or as a fraction of a full turn, and
 * the tests convert between these forms and check that they name the same point. Sampling, spans
 * between two angles and random points are tested on the same circle of radius 10 round (100,
 * 100).
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/paths/circle_path.h"
#include "path_test_support.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::collectSample;
using testing::Samples;

constexpr double kExactPi = 3.141592653589793;

const CircleGeometry kCircle{{100, 100}, 10};

TEST(CirclePathTest, AnglesGrowCounterClockwiseOnTheScreen) {
    DPoint point = circlePointAt(kCircle, kExactPi / 2);
    EXPECT_NEAR(point.x, 100, 1e-12);
    EXPECT_NEAR(point.y, 90, 1e-12);  // up the screen
    DPoint derivative;
    circleEvaluate(kCircle, 0, point, derivative);
    EXPECT_EQ(point, (DPoint{110, 100}));
    // With y = 100 - 10·sin(angle), the derivative at angle 0 is (-10·sin 0, -10·cos 0), which
    // points up the screen.
    EXPECT_EQ(derivative, (DPoint{-0.0, -10}));
    const PathPosition position = circleParameterToPosition(kExactPi / 2);
    const DPoint placed = circlePlacePoint(kCircle, position);
    EXPECT_NEAR(placed.x, 100, 1e-12);
    EXPECT_NEAR(placed.y, 90, 1e-12);
}

TEST(CirclePathTest, ProjectionGivesTheAngleAndUnitVector) {
    struct Case {
        DPoint point;
        double angle;
        DPoint nearest;
    };
    // (105, 95) lies 5 right of and 5 above the centre, so its angle is π/4. (100, 130) lies
    // below, which is 3π/2 and not π/2.
    const Case cases[] = {
        {{100, 100}, 0, {110, 100}},  // the centre projects to angle 0
        {{100, 130}, 3 * kExactPi / 2, {100, 110}},
        {{70, 100}, kExactPi, {90, 100}},
        {{105, 95}, kExactPi / 4, {100 + 10 / std::sqrt(2.0), 100 - 10 / std::sqrt(2.0)}},
    };
    for (const Case& c : cases) {
        const PathPoint projected = circleProject(kCircle, c.point);
        EXPECT_NEAR(projected.parameter, c.angle, 1e-12);
        EXPECT_NEAR(projected.point.x, c.nearest.x, 1e-12);
        EXPECT_NEAR(projected.point.y, c.nearest.y, 1e-12);
        EXPECT_NEAR(circlePositionToFraction(projected.position), c.angle / (2 * kExactPi), 1e-12);
        DPoint nearest;
        // The divisor is a rounded full turn, not 2π. At three quarters of a turn the two
        // quotients differ by about 1.6e-15, more than the tolerance, so the constant matters.
        EXPECT_NEAR(circlePointToFraction(kCircle, c.point, nearest), c.angle / 6.2831853071796,
                    1e-15);
    }
}

TEST(CirclePathTest, SamplingStopsShortOfAFullTurn) {
    Samples samples;
    EXPECT_EQ(sampleCircle(kCircle, 4, collectSample, &samples), 4);
    // A wrong size has to stop the test here, since the loop indexes the samples.
    ASSERT_EQ(samples.parameters.size(), 4u);
    const DPoint expected[] = {{110, 100}, {100, 90}, {90, 100}, {100, 110}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(samples.parameters[i], i * kExactPi / 2, 1e-12);
        EXPECT_NEAR(samples.points[i].x, expected[i].x, 1e-9);
        EXPECT_NEAR(samples.points[i].y, expected[i].y, 1e-9);
    }
}

TEST(CirclePathTest, OrderedSpanTakesTheShortWay) {
    // Going directly from 0.1 to 6.2 covers 6.1 radians, more than half a turn, so the span runs
    // backward through 0: 2π - 6.1 is about 0.183, or 1.83 in length at radius 10.
    const OrderedSpan span = circleOrderedSpan(kCircle, 0.1, 6.2);
    EXPECT_FALSE(span.forward);
    EXPECT_NEAR(span.length, (2 * kExactPi - 6.1) * 10, 1e-9);
    EXPECT_EQ(span.range, (ParameterRange{0, kCircleFullAngle}));
    const OrderedSpan shortWay = circleOrderedSpan(kCircle, 1, 2);
    EXPECT_TRUE(shortWay.forward);
    EXPECT_DOUBLE_EQ(shortWay.length, 10);
    EXPECT_DOUBLE_EQ(circleLengthBetween(kCircle, {1, 3}), 20);
}

TEST(CirclePathTest, FractionsWrapRoundTheCircle) {
    DPoint a, b;
    // Both 1.25 and -0.75 reduce to 0.25, a quarter turn, which is the top of the circle at (100,
    // 90).
    EXPECT_EQ(circlePointAtFraction(kCircle, 1.25, a), kFractionOnPath);
    EXPECT_EQ(circlePointAtFraction(kCircle, -0.75, b), kFractionOnPath);
    EXPECT_NEAR(a.x, 100, 1e-9);
    EXPECT_NEAR(a.y, 90, 1e-9);
    EXPECT_NEAR(b.x, a.x, 1e-9);
    EXPECT_NEAR(b.y, a.y, 1e-9);
}

class CircleRandomTest : public testing::EngineTest {};

TEST_F(CircleRandomTest, RandomPointsLandInTheVisibleRectangle) {
    const Rect16 box{90, 90, 110, 110};
    const Rect16 visible{105, 80, 120, 120};  // only the right-hand cap shows
    for (int i = 0; i < 50; ++i) {
        const PathPoint p = circleRandomPoint(kCircle, true, box, RandomRequest{true, &visible});
        // The visible rectangle begins at x = 105; the bound leaves half a unit of slack.
        EXPECT_GE(p.point.x, 104.5);
        EXPECT_NEAR(p.position.parameter, std::cos(p.parameter), 1e-12);
        EXPECT_NEAR(p.position.sine, std::sin(p.parameter), 1e-12);
    }
}

}  // namespace
}  // namespace trellion
