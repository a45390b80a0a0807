/*
 * Checks the parametric model of straight paths, where a point on the path is p1 + t * (p2 - p1),
 * and the random generator and ordered spans used with it. Each test builds a line with lineFrom,
 * wraps its address in a StraightPath together with a type, and compares parameters or points with
 * values worked out by hand. The type decides the extent: a segment covers t from 0 to 1, a ray
 * starts at 0, and a line has no ends. The random tests share one generator seed, so an exact
 * expected value needs setRandomSeed immediately before the draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/paths/ordered_span.h"
#include "model/paths/random_generator.h"
#include "model/paths/straight_path.h"
#include "path_test_support.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

class RandomPathTest : public testing::EngineTest {};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Returns the line by value. A StraightPath holds only its address, so tests keep the result in a
// named local that outlives the path.
StraightLine lineFrom(DPoint p1, DPoint p2) {
    StraightLine line;
    setLineFromPoints(line, p1, p2);
    return line;
}

using testing::collectSample;
using testing::Samples;

TEST(StraightLineTest, SlopeIsInfiniteForAVerticalLine) {
    // The x difference is 0 here, and the slope must be positive infinity rather than a NaN or a
    // large finite number.
    EXPECT_EQ(lineFrom({3, 1}, {3, 9}).slope, kInfinity);
    EXPECT_DOUBLE_EQ(lineFrom({0, 0}, {4, 2}).slope, 0.5);
    EXPECT_EQ(lineFrom({0, 0}, {4, 0}).slope, 0.0);
}

// The rectangle is half open: its left and top edges are outside, its right and bottom edges
// inside. The expected ranges are parameters, not coordinates. For the vertical line at x = 100, y
// is 10 + 10t, so y from 0 to 50 gives t from -1 to 4. For the reversed line x is 50 - 10t, which
// reaches 100 at t = -5 and 0 at t = 5.
TEST(StraightLineTest, ClipToRectangle) {
    const Rect16 rect{0, 0, 100, 50};
    struct Case {
        DPoint p1, p2;
        bool meets;
        ParameterRange range;
    };
    const Case cases[] = {
        {{0, 10}, {0, 20}, false, {}},          // vertical at the left edge: outside
        {{100, 10}, {100, 20}, true, {-1, 4}},  // at the right edge: inside
        {{10, 0}, {20, 0}, false, {}},          // horizontal at the top edge: outside
        {{10, 50}, {20, 50}, true, {-1, 9}},    // at the bottom edge: inside
        {{0, 0}, {10, 10}, true, {0, 5}},       // diagonal, cut by the bottom
        {{150, 50}, {160, 40}, false, {}},      // misses beyond the right
        {{50, 25}, {40, 25}, true, {-5, 5}},    // direction reversed: still low first
    };
    for (const Case& c : cases) {
        ParameterRange range;
        EXPECT_EQ(clipStraightToRect(lineFrom(c.p1, c.p2), rect, range), c.meets);
        // The range is compared only on a hit; the empty ranges in the table are placeholders.
        if (c.meets) {
            EXPECT_EQ(range, c.range);
        }
    }
}

// The slack at an end absorbs rounding error and nothing more: 1e-15 beyond the end still counts
// as on the path, while 1e-14 before the start does not. A ray has this limit at 0 only, and a
// line has none.
TEST(StraightPathTest, OnPathWithinTheEndSlack) {
    const StraightLine line = lineFrom({0, 0}, {10, 0});
    struct Case {
        StraightType type;
        double t;
        bool onPath;
    };
    const Case cases[] = {
        {kSegmentStraight, 1 + 1e-15, true}, {kSegmentStraight, 1.00001, false},
        {kSegmentStraight, -1e-15, true},    {kSegmentStraight, -1e-14, false},
        {kRayStraight, 1e6, true},           {kRayStraight, -1e-14, false},
        {kLineStraight, -1e6, true},
    };
    for (const Case& c : cases) {
        DPoint point;
        EXPECT_EQ(straightPointAtParameter(StraightPath{&line, c.type}, c.t, point), c.onPath)
            << c.type << " " << c.t;
    }
    DPoint point, derivative;
    EXPECT_FALSE(straightEvaluate(StraightPath{&line, kSegmentStraight}, 1 + 1e-15, point,
                                  derivative));  // the evaluator's bounds are exact
    // The derivative is filled in even though the call returned false. It is p2 - p1 and does not
    // depend on t.
    EXPECT_EQ(derivative, (DPoint{10, 0}));
}

// On this line x is 10t, so the visible rectangle clips it to t from 0 to 10 and the one behind it
// to -10 to -5. Without a rectangle, or for an undefined path, a line falls back to {-1, 2}. A ray
// falls back to {0, 2}, also when the clipped stretch misses it. A segment keeps {0, 1}.
TEST(StraightPathTest, ParameterRanges) {
    const StraightLine line = lineFrom({0, 10}, {10, 10});
    const Rect16 visible{0, 0, 100, 50};
    const Rect16 behind{-100, 0, -50, 50};
    struct Case {
        StraightType type;
        const Rect16* rect;
        bool defined;
        ParameterRange range;
    };
    const Case cases[] = {
        {kSegmentStraight, &visible, true, {0, 1}},
        {kLineStraight, nullptr, true, {-1, 2}},
        {kRayStraight, nullptr, true, {0, 2}},
        {kLineStraight, &visible, true, {0, 10}},
        {kLineStraight, &visible, false, {-1, 2}},
        {kRayStraight, &behind, true, {0, 2}},  // the clipped stretch lies at negative t
        {kLineStraight, &behind, true, {-10, -5}},
    };
    for (const Case& c : cases) {
        StraightPath path{&line, c.type, c.defined};
        EXPECT_EQ(straightParameterRange(path, c.rect), c.range) << c.type;
    }
}

TEST_F(RandomPathTest, RayKeepsItsParameterInRange) {
    const StraightLine line = lineFrom({0, 10}, {10, 10});
    const Rect16 visible{0, 0, 100, 50};
    double t = -3;
    const ParameterRange range =
        straightKeepParameterInRange(StraightPath{&line, kRayStraight}, &t, &visible);
    EXPECT_EQ(range, (ParameterRange{0, 2}));
    // Only the lower bound is pinned; the exact replacement for -3 is left open.
    EXPECT_GE(t, 0);
    double lineT = -3;
    straightKeepParameterInRange(StraightPath{&line, kLineStraight}, &lineT, &visible);
    // A line has no end to be kept behind, so -3 survives although the visible stretch starts at
    // 0.
    EXPECT_EQ(lineT, -3);
}

// The sequence must stay reproducible number for number. From seed 1 the state becomes 1 *
// 1103515245 + 12345 = 1103527590, and its bits 16 to 30 give 16838.
TEST_F(RandomPathTest, SequenceFromTheSeed) {
    setRandomSeed(1);
    const int expected[] = {16838, 5758, 10113, 17515};
    for (int value : expected) {
        EXPECT_EQ(nextRandom(), value);
    }
    setRandomSeed(0xffffffffu);  // the product wraps at 32 bits
    EXPECT_EQ(randomSeed(), 0xffffffffu);
    // The expected value is computed in unsigned arithmetic, where wrapping is well defined. The
    // state becomes 3191464396, its upper half is 48697, and the mask leaves 15929.
    EXPECT_EQ(nextRandom(),
              static_cast<int>(((0xffffffffu * 1103515245u + 12345u) >> 16) & 0x7fff));
}

TEST_F(RandomPathTest, RandomSegmentPointsAvoidTheEndsAndTheMiddle) {
    const StraightLine line = lineFrom({0, 0}, {100, 0});
    StraightPath path{&line, kSegmentStraight};
    path.screenBox = Rect16{0, 0, 100, 0};
    const Rect16 visible{0, -10, 100, 10};
    // The cast gives both list elements the same type; a bare nullptr beside &visible would keep
    // the loop from deducing one.
    for (const Rect16* rect : {static_cast<const Rect16*>(nullptr), &visible}) {
        for (int i = 0; i < 500; ++i) {
            const double t = straightRandomPoint(path, RandomRequest{true, rect}).parameter;
            EXPECT_TRUE(t >= 0.1 && t <= 0.9 && !(t > 0.4 && t < 0.6)) << t;
        }
    }
    // Reseeding is needed because the loops above have used up an unknown number of draws. The
    // default request maps one draw straight to 16838 / 32767, about 0.514, which lies inside the
    // middle band that the first request avoids.
    setRandomSeed(1);
    EXPECT_DOUBLE_EQ(straightRandomPoint(path, RandomRequest{}).parameter, 16838 / 32767.0);
}

TEST_F(RandomPathTest, RandomPointsOnLinesAvoidZeroAndOne) {
    const StraightLine line = lineFrom({0, 0}, {10, 0});
    StraightPath path{&line, kLineStraight};
    int nearMarks = 0;
    for (int i = 0; i < 300; ++i) {
        const double t = straightRandomPoint(path, RandomRequest{true, nullptr}).parameter;
        EXPECT_TRUE(t >= -1 && t <= 2);
        // The condition adds 1 or 0. The two bands cover 0.4 of the 3 units between -1 and 2, so a
        // uniform draw hits one about 13% of the time. Four in a row come to roughly 0.03%, which
        // is why fewer than 3 in 300 is a fair limit.
        nearMarks += std::fabs(t) < 0.1 || std::fabs(t - 1) < 0.1;
    }
    // Four draws must all land near 0 or 1 to keep one there.
    EXPECT_LT(nearMarks, 3);
}

TEST_F(RandomPathTest, ShortPreviewWidensItsRange) {
    const StraightLine line = lineFrom({50, 25}, {60, 25});
    const Rect16 visible{0, 0, 1000, 50};
    // The last flag marks the path as a short preview. It holds t between -1 and 2, so x stays
    // between 40 and 70 although the rectangle reaches 1000.
    StraightPath path{&line, kLineStraight, true, true};
    for (int i = 0; i < 100; ++i) {
        const double t = straightRandomPoint(path, RandomRequest{true, &visible}).parameter;
        EXPECT_TRUE(t >= -1 && t <= 2) << t;  // clipped to [−5, 95] without the widening
    }
}

// The foot of (15, 3) lies at t = 1.5. A ray keeps that, but a segment is pulled back to its end
// at t = 1, and the returned point moves with the parameter.
TEST(StraightPathTest, ProjectionClampsToTheExtent) {
    const StraightLine line = lineFrom({0, 0}, {10, 0});
    struct Case {
        StraightType type;
        DPoint point;
        double t;
        DPoint foot;
    };
    const Case cases[] = {
        {kSegmentStraight, {15, 3}, 1, {10, 0}}, {kSegmentStraight, {-5, 3}, 0, {0, 0}},
        {kRayStraight, {15, 3}, 1.5, {15, 0}},   {kRayStraight, {-5, 3}, 0, {0, 0}},
        {kLineStraight, {-5, 3}, -0.5, {-5, 0}},
    };
    for (const Case& c : cases) {
        const PathPoint projected = straightProject(StraightPath{&line, c.type}, c.point);
        EXPECT_DOUBLE_EQ(projected.parameter, c.t);
        EXPECT_EQ(projected.point, c.foot);
        // The parameter is reported twice, and both copies must hold the clamped value.
        EXPECT_EQ(projected.position.parameter, c.t);
    }
}

// A single sample takes the high end of the range. Four samples over 0.1 to 0.7 are (0.7 - 0.1) /
// 3 = 0.2 apart, giving 0.1, 0.3, 0.5 and 0.7.
TEST(StraightPathTest, SamplingIncludesBothEnds) {
    const StraightLine line = lineFrom({0, 0}, {10, 0});
    const StraightPath path{&line, kSegmentStraight};
    Samples one;
    EXPECT_EQ(sampleStraight(path, 1, {0.2, 0.7}, collectSample, &one), 1);
    EXPECT_EQ(one.parameters, std::vector<double>{0.7});
    Samples four;
    EXPECT_EQ(sampleStraight(path, 4, {0.1, 0.7}, collectSample, &four), 4);
    ASSERT_EQ(four.parameters.size(), 4u);
    EXPECT_DOUBLE_EQ(four.parameters[1], 0.3);
    // Compared exactly, unlike the inner sample: the last one must be the range's end itself,
    // without accumulated rounding.
    EXPECT_EQ(four.parameters[3], 0.7);
    EXPECT_EQ(four.points[3], (DPoint{7, 0}));
}

// A fraction beyond the type's range is refused by status, not clamped to the nearest end as a
// projection is.
TEST(StraightPathTest, FractionsByType) {
    const StraightLine line = lineFrom({0, 0}, {10, 0});
    EXPECT_EQ(straightFractionRange(kSegmentStraight), (ParameterRange{0, 1}));
    EXPECT_EQ(straightFractionRange(kRayStraight), (ParameterRange{0, kInfinity}));
    EXPECT_EQ(straightFractionRange(kLineStraight), (ParameterRange{-kInfinity, kInfinity}));
    struct Case {
        StraightType type;
        double fraction;
        int status;
    };
    const Case cases[] = {
        {kSegmentStraight, 1.5, kFractionOutOfRange}, {kSegmentStraight, 0.5, kFractionOnPath},
        {kRayStraight, -0.5, kFractionOutOfRange},    {kRayStraight, 7, kFractionOnPath},
        {kLineStraight, -7, kFractionOnPath},
    };
    for (const Case& c : cases) {
        DPoint point;
        EXPECT_EQ(straightPointAtFraction(StraightPath{&line, c.type}, c.fraction, point),
                  c.status);
    }
}

// The length is the parameter distance times the path length of 10, so 0.2 to 0.6 gives 4. On a
// closed path the shorter way round wins: 0.1 to 0.9 is 0.8 forward but only 0.2 backward through
// 0, hence length 2 and forward false. The range of a one-ended path runs from 0 to the larger
// parameter.
TEST(OrderedSpanTest, SpansByShape) {
    struct Case {
        double t0, t1;
        PathShape shape;
        ParameterRange range;
        double length;
        bool forward;
    };
    const Case cases[] = {
        {0.2, 0.6, kTwoEndedPath, {0, 1}, 4, true},
        {3, 1, kOneEndedPath, {0, 3}, 20, false},
        {-1, 2, kEndlessPath, {-1, 2}, 30, true},
        {0.1, 0.9, kClosedPath, {0, 1}, 2, false},  // the other way round is shorter
        {0.6, 0.2, kClosedPath, {0, 1}, 4, false},
    };
    for (const Case& c : cases) {
        const OrderedSpan span = defaultOrderedSpan(c.t0, c.t1, c.shape, 10);
        EXPECT_EQ(span.range, c.range);
        EXPECT_NEAR(span.length, c.length, 1e-12);
        EXPECT_EQ(span.forward, c.forward);
    }
    EXPECT_EQ(straightPathShape(kSegmentStraight), kTwoEndedPath);
    EXPECT_EQ(straightPathShape(kRayStraight), kOneEndedPath);
    EXPECT_EQ(straightPathShape(kLineStraight), kEndlessPath);
}

}  // namespace
}  // namespace trellion
