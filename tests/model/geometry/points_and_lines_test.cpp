/*
 * Checks plane geometry and number helpers by running small tables of inputs through one function
 * at a time and comparing results, output arguments and the cases with no answer. The tests share
 * no state. Coordinates are screen coordinates with y growing downward, which decides what top,
 * bottom and a positive side mean in the tables.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

#include "model/geometry/numbers.h"
#include "model/geometry/points_and_lines.h"

namespace trellion {
namespace {

constexpr double kExactPi = std::numbers::pi;

TEST(ProjectPointOnLineTest, OutputsFromTheWorkedExample) {
    double cosine = 0, parameter = 0, angle = 0, sine = 0;
    int side = 0;
    ASSERT_EQ(
        projectPointOnLine({0, 0}, {5, 5}, &cosine, &parameter, {10, 0}, &angle, &sine, &side), 1);
    EXPECT_DOUBLE_EQ(parameter, 0.5);
    EXPECT_EQ(side, 1);
    EXPECT_DOUBLE_EQ(angle, kExactPi / 4);
    EXPECT_DOUBLE_EQ(cosine, std::sqrt(2.0) / 2);
    EXPECT_DOUBLE_EQ(sine, std::sqrt(2.0) / 2);
}

// The angle is signed and grows from the line's direction towards positive y, so (0, 5) reads π/2
// with side 1. Side is 0 both ahead of and behind l0; the angle is what separates (5, 0) from (-5,
// 0).
TEST(ProjectPointOnLineTest, AnglesSidesAndDegenerateCases) {
    struct Case {
        DPoint q;
        int result;
        double angle;  // 99 when not stored
        int side;
    };
    const Case cases[] = {
        {{-5, 0}, 1, kExactPi, 0},
        {{5, 0}, 1, 0, 0},
        {{0, 5}, 1, kExactPi / 2, 1},
        {{0, -5}, 1, -kExactPi / 2, -1},
        {{-5, -5}, 1, -3 * kExactPi / 4, -1},
        {{0, 0}, 0, 99, 0},  // q on l0: no direction to measure
    };
    for (const Case& c : cases) {
        // Neither start value is a possible result: with q on l0 the angle must stay 99, while
        // side still has to change to 0.
        double angle = 99;
        int side = 7;
        EXPECT_EQ(
            projectPointOnLine({0, 0}, c.q, nullptr, nullptr, {10, 0}, &angle, nullptr, &side),
            c.result);
        EXPECT_NEAR(angle, c.angle, 1e-12);
        EXPECT_EQ(side, c.side);
    }
    double parameter = 7;
    EXPECT_EQ(projectPointOnLine({1, 1}, {5, 5}, nullptr, &parameter, {1.01, 1.01}, nullptr,
                                 nullptr, nullptr),
              0);  // |u|² = 0.0002 counts as zero
    // Whether q on l0 fails depends on the outputs asked for: a parameter alone is still defined
    // and returns 1, while a cosine needs a direction and returns 0.
    EXPECT_EQ(
        projectPointOnLine({0, 0}, {0, 0}, nullptr, &parameter, {10, 0}, nullptr, nullptr, nullptr),
        1);
    EXPECT_EQ(parameter, 0);
    double cosine = 7;
    EXPECT_EQ(
        projectPointOnLine({0, 0}, {0, 0}, &cosine, nullptr, {10, 0}, nullptr, nullptr, nullptr),
        0);
    EXPECT_EQ(
        projectPointOnLine({0, 0}, {3, 4}, nullptr, nullptr, {10, 0}, nullptr, nullptr, nullptr),
        1);
}

TEST(ProjectPointOnDirectionTest, ClampsOnRequest) {
    struct Case {
        DPoint p;
        bool clampStart, clampEnd;
        double t;
        DPoint foot;
    };
    // From (2, 4) along (10, 0), the point (17, 3) gives t = 15 × 10 / 100 = 1.5. Clamping acts on
    // the returned t and the foot together: 1 and (12, 4).
    const Case cases[] = {
        {{17, 3}, false, true, 1, {12, 4}}, {{17, 3}, false, false, 1.5, {17, 4}},
        {{-3, 2}, true, false, 0, {2, 4}},  {{-3, 2}, false, false, -0.5, {-3, 4}},
        {{7, -9}, true, true, 0.5, {7, 4}},
    };
    for (const Case& c : cases) {
        DPoint foot;
        EXPECT_DOUBLE_EQ(
            projectPointOnDirection(c.p, &foot, {2, 4}, c.clampStart, c.clampEnd, 10, 0), c.t);
        EXPECT_EQ(foot, c.foot);
    }
}

TEST(LineExitPointTest, WhereTheLineLeavesTheWindow) {
    const Rect16 window{0, 0, 100, 100};
    struct Case {
        DPoint f, t;
        double slope;
        int result;
        Point16 exit;
    };
    // Slope 2 from (50, 50) reaches y = 100 at x = 50 + 50 / 2 = 75. Vertical rows pass slope 0 as
    // horizontal ones do, so f and t must tell them apart. The miss returns 0 but still stores a
    // point, unlike the equal points below.
    const Case cases[] = {
        {{50, 50}, {60, 50}, 0, 1, {100, 50}},        // horizontal, rightward
        {{50, 50}, {40, 50}, 0, 1, {0, 50}},          // horizontal, leftward
        {{50, 50}, {50, 40}, 0, 1, {50, 0}},          // vertical, upward
        {{50, 50}, {50, 60}, 0, 1, {50, 100}},        // vertical, downward
        {{50, 50}, {60, 60}, 1, 1, {100, 100}},       // through the corner
        {{50, 50}, {60, 70}, 2, 1, {75, 100}},        // steep: leaves through the bottom
        {{50, 50}, {60, 30}, -2, 1, {75, 0}},         // steep: leaves through the top
        {{50.5, 50}, {51.5, 52}, 2, 1, {76, 100}},    // 75.5 rounds up
        {{200, 500}, {300, 600}, 1, 0, {-200, 100}},  // misses the window
        {{0, 50}, {1, 50}, 0, 1, {100, 50}},
    };
    for (const Case& c : cases) {
        Point16 exit{-1, -1};
        EXPECT_EQ(lineExitPoint(c.f, c.slope, window, c.t, &exit), c.result);
        EXPECT_EQ(exit, c.exit) << c.t.x << "," << c.t.y;
    }
    Point16 untouched{7, 7};
    EXPECT_EQ(lineExitPoint({5, 5}, 1, window, {5, 5}, &untouched), 0);
    EXPECT_EQ(untouched, (Point16{7, 7}));

    // Exits are limited to 30000 either way, and a limited exit still returns 1.
    Point16 clamped;
    EXPECT_EQ(lineExitPoint({0, 50}, 0, Rect16{0, 0, 32000, 100}, {1, 50}, &clamped), 1);
    EXPECT_EQ(clamped, (Point16{30000, 50}));
    EXPECT_EQ(lineExitPoint({0, 50}, 0, Rect16{-32000, 0, 10, 100}, {-1, 50}, &clamped), 1);
    EXPECT_EQ(clamped, (Point16{-30000, 50}));
}

TEST(PointInPolygonTest, EitherOrientationAndConcaveShapes) {
    const Point16 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Point16 reversed[] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    // An L: the square's top-right quarter is cut away.
    const Point16 ell[] = {{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {0, 10}};
    struct Case {
        Point16 point;
        bool inSquare, inEll;
    };
    // (5, 5) is the L's inner corner and counts as inside.
    const Case cases[] = {
        {{5, 5}, true, true},    {{15, 5}, false, false}, {{-1, 5}, false, false},
        {{8, 2}, true, false},   {{2, 2}, true, true},    {{8, 8}, true, true},
        {{5, -3}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pointInPolygon(c.point, square, 4), c.inSquare);
        EXPECT_EQ(pointInPolygon(c.point, reversed, 4), c.inSquare);
        EXPECT_EQ(pointInPolygon(c.point, ell, 6), c.inEll);
    }
    EXPECT_FALSE(pointInPolygon({0, 0}, square, 0));
}

TEST(SnapDirection15Test, NearestMultipleOf15Degrees) {
    struct Case {
        DPoint point, anchor, snapped;
    };
    const double r = std::sqrt(109.0);
    // (10, 1) snaps to an axis and keeps its x rather than its distance √101. (10, 3), at about
    // 16.7 degrees, turns to 15 and keeps its distance √109.
    const Case cases[] = {
        {{10, 1}, {0, 0}, {10, 0}},
        {{10, 10}, {0, 0}, {10, 10}},
        {{1, 10}, {0, 0}, {0, 10}},
        {{1, -10}, {0, 0}, {0, -10}},
        {{-10, -1}, {0, 0}, {-10, 0}},
        {{10, 3}, {0, 0}, {r * std::cos(kExactPi / 12), r * std::sin(kExactPi / 12)}},
        {{13, 8}, {3, 7}, {13, 7}},
        {{4, 4}, {4, 4}, {4, 4}},
    };
    for (const Case& c : cases) {
        DPoint point = c.point;
        snapDirection15(point, c.anchor);
        EXPECT_NEAR(point.x, c.snapped.x, 1e-9);
        EXPECT_NEAR(point.y, c.snapped.y, 1e-9);
    }
}

TEST(NumbersTest, WrapUnitIntervalAndGcd) {
    // Results stay below 1: -1e-20 minus its floor rounds to 1.0 in a double, so it has to come
    // out as 0.
    const std::pair<double, double> wraps[] = {{0, 0},  {0.25, 0.25}, {1.75, 0.75}, {-0.25, 0.75},
                                               {-1, 0}, {-1e-20, 0},  {3, 0},       {-2.5, 0.5}};
    for (const auto& [x, wrapped] : wraps) {
        EXPECT_DOUBLE_EQ(wrapUnitInterval(x), wrapped) << x;
    }
    struct GcdCase {
        int a, b, gcd;
    };
    // A zero on either side gives 0. Signs follow Euclid's steps with the truncating %: (4, -6),
    // (-6, 4), (4, -2), then -2. INT_MIN % -1 is undefined in C++, so that pair needs its own
    // handling.
    const GcdCase gcds[] = {{0, 5, 0},  {5, 0, 0},  {12, 18, 6}, {18, 12, 6},
                            {7, 13, 1}, {-4, 6, 2}, {4, -6, -2}, {INT_MIN, -1, -1}};
    for (const GcdCase& c : gcds) {
        EXPECT_EQ(gcdInt(c.a, c.b), c.gcd) << c.a << " " << c.b;
    }
}

}  // namespace
}  // namespace trellion
