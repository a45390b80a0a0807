// Crossings of sampled paths with other paths: the candidate cache, the
// stored index and the Newton refinement, on a stand-in sampled curve
// y = f(x) whose exact evaluator and samples the test chooses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "model/crossings/candidate_buffer.h"
#include "model/crossings/intersection_cache.h"
#include "model/crossings/path_pair_solver.h"
#include "model/crossings/sampled_path_intersection.h"
#include "model/paths/path_methods.h"
#include "../geometric_sketch_test.h"

namespace trellion::testing {
namespace {

// A curve (x, f(x)) for x in [low, high] at parameter p = (x − low)/(high − low),
// sampled at `count` even steps; the samples may follow another function.
struct StandInCurve {
    // The evaluator reads this function while the sampled pieces read the next one, so a test can
    // make the two disagree.
    std::function<double(double)> exact;
    std::function<double(double)> sampled;
    double low = 0;
    double high = 400;
    // Both ends are counted, so 101 samples make 100 pieces, each 4 wide in x over the default
    // range. The code divides by count - 1, so at least 2 samples are needed.
    int count = 101;
};

// The path hooks receive just an object pointer, so they find the curve's functions through this
// shared table, which plot fills and TearDown empties.
std::map<const GObj*, StandInCurve>& curves() {
    static std::map<const GObj*, StandInCurve> table;
    return table;
}

// An object that plot did not register has no entry, and at throws for it rather than handing back
// an empty curve.
const StandInCurve& curveOf(GObj* path) {
    return curves().at(path);
}

double xAt(const StandInCurve& curve, double p) {
    return curve.low + p * (curve.high - curve.low);
}

// The derivative is taken by p, not by x: dx/dp is high - low, and the central-difference slope is
// scaled by the same factor. Over the default range a slope of 2 gives (400, 800).
bool evaluateCurve(GObj* path, double p, DPoint& point, DPoint& derivative) {
    const StandInCurve& curve = curveOf(path);
    const double x = xAt(curve, p);
    const double h = 1e-6;
    point = DPoint{x, curve.exact(x)};
    derivative = DPoint{curve.high - curve.low,
                        (curve.exact(x + h) - curve.exact(x - h)) / (2 * h) *
                            (curve.high - curve.low)};
    return true;
}

void curvePieces(GObj* path, PathPieceCallback callback, void* user) {
    const StandInCurve& curve = curveOf(path);
    const auto sample = [&](int i) {
        const double p = static_cast<double>(i) / (curve.count - 1);
        const double x = xAt(curve, p);
        return std::pair{p, DPoint{x, curve.sampled(x)}};
    };
    // Piece i - 1 joins samples i - 1 and i, the numbering curveMap relies on: piece 25 runs from
    // x = 100 to x = 104.
    for (int i = 1; i < curve.count; ++i) {
        const auto [p0, a] = sample(i - 1);
        const auto [p1, b] = sample(i);
        callback(user, a, p0, b, p1, i - 1);
    }
}

// Turns a place on a piece back into p. Piece 25 at fraction 0.5 gives 25.5 / 100 = 0.255, which
// is x = 102.
double curveMap(GObj* path, int piece, double fraction) {
    return (piece + fraction) / (curveOf(path).count - 1);
}

const PathEvaluator kCurveEvaluator{
    .evaluate = evaluateCurve,
    .sampleSegments = curvePieces,
    .mapParameter = curveMap,
};

const PathEvaluator* curveEvaluator(GObj*) {
    return &kCurveEvaluator;
}

PathShape openCurve(GObj*) {
    return kTwoEndedPath;
}

// Gives plots the same form, so that the pair test tells them apart by their parent function
// alone.
std::int32_t formZero(GObj*) {
    return 0;
}

class SampledPathIntersectionTest : public GeometricSketchTest {
  protected:
    void SetUp() override {
        GeometricSketchTest::SetUp();
        PathMethods& locus = pathMethodsForSetup(kLocusPath);
        locus.pathEvaluator = curveEvaluator;
        locus.pathShape = openCurve;
        sketch->window = Rect16{0, -300, 400, 300};
    }
    void TearDown() override {
        // The table is static and outlives the fixture, so entries keyed by this test's objects
        // must not reach the next one.
        curves().clear();
        GeometricSketchTest::TearDown();
    }

    // Without a second function the samples follow the exact curve.
    GObj* plot(std::function<double(double)> exact, std::function<double(double)> sampled = {}) {
        GObj* curve = make(kind::Sampler, constraint::FunctionPlot, genus::FunctionPlot);
        curves()[curve] = StandInCurve{exact, sampled ? sampled : exact};
        curve->screenBox = Rect16{0, -300, 400, 300};
        return curve;
    }
    GObj* line(DPoint from, DPoint to) {
        return build(kind::Straight, constraint::Line, genus::Line, {point(from), point(to)});
    }
    // Takes the parents in the order given, without orderPathIntersectionParents, so a test can
    // also build pairs in a refused order. The index has to be stored before recompute runs the
    // constraint; a negative one goes through the unsigned list item and comes back as negative
    // when read as signed.
    GObj* crossing(GObj* first, GObj* second, std::int32_t index) {
        GObj* p = make(kind::Point, constraint::InterApproxPathStitchedPath_C,
                       genus::Intersection, {first, second});
        EXPECT_EQ(newListWithCount(1, &p->constructionData, 1), 1);
        listItems(p->constructionData, nullptr)[0] = static_cast<std::uint32_t>(index);
        recompute(p);
        return p;
    }
    // Runs this point's constraint alone, with its parents in stored order. The parents are not
    // recomputed, so a test that alters a curve must call this for each point.
    static void recompute(GObj* p) {
        constraintCompute(p->constraint)(
            p, reinterpret_cast<GObj* const*>(listItems(p->parents, nullptr)));
    }
};

// Roots between samples (every 4 pixels), so each crossing is one hit.
double cubic(double x) {
    // The slopes at the three roots are 2, -1 and 2, so a level line meets the curve at a clear
    // angle and Newton's system is far from singular there.
    return (x - 102) * (x - 202) * (x - 302) / 1e4;
}

TEST_F(SampledPathIntersectionTest, CrossingsFollowTheLineAndKeepTheirIndexThroughChanges) {
    // The line runs right to left, so its order is the reverse of the plot's.
    GObj* curve = plot(cubic);
    GObj* axis = line({400, 0}, {0, 0});
    GObj* first = curve;
    GObj* second = axis;
    // Both arguments are references and are swapped in place when the pair is given in the other
    // order.
    ASSERT_TRUE(orderPathIntersectionParents(first, second));
    ASSERT_EQ(first, axis);

    // Indices 0 to 2 name the crossings along the line, from x = 302 down. An index past the end
    // takes the last crossing, and a negative one the first.
    const std::vector<std::pair<std::int32_t, double>> cases = {
        {0, 302}, {1, 202}, {2, 102}, {5, 102}, {-3, 302}};
    std::vector<GObj*> points;
    for (const auto& [index, x] : cases) {
        GObj* p = crossing(axis, curve, index);
        ASSERT_TRUE(p->defined) << index;
        EXPECT_NEAR(at(p).x, x, 1e-8) << index;
        EXPECT_NEAR(at(p).y, 0, 1e-8) << index;
        points.push_back(p);
    }

    // The plot now crosses once: every point of the pair takes that crossing.
    curves()[curve].exact = curves()[curve].sampled = [](double x) { return x - 250; };
    // Replacing the functions in the table does not touch the object, so the raised count is what
    // shows the cache that its entry is out of date.
    ++curve->computeCount;
    for (GObj* p : points) {
        recompute(p);
        ASSERT_TRUE(p->defined);
        EXPECT_NEAR(at(p).x, 250, 1e-8);
    }
}

TEST_F(SampledPathIntersectionTest, AClosedPathSortsByTheSampledPathsParameter) {
    // The level curve meets the circle of radius 150 at x = 50 and x = 350, which are p = 0.125
    // and p = 0.875 on the curve.
    GObj* curve = plot([](double) { return 0.0; });
    GObj* centre = point({200, 0});
    GObj* circle = build(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle,
                         {centre, point({350, 0})});
    // By the circle's angle 350 would come first (angle 0, then π).
    EXPECT_NEAR(at(crossing(circle, curve, 0)).x, 50, 1e-8);
    EXPECT_NEAR(at(crossing(circle, curve, 1)).x, 350, 1e-8);
}

TEST_F(SampledPathIntersectionTest, ASingularNewtonSystemLeavesThePointUndefined) {
    // The samples zigzag across the line, the exact curve runs along it.
    GObj* curve = plot([](double) { return 0.0; },
                       [](double x) { return std::fmod(x, 8.0) < 4 ? 1.0 : -1.0; });
    GObj* axis = line({0, 0}, {400, 0});
    DPoint near;
    // A candidate at x = 10 does exist, so the undefined point below comes from the refinement:
    // both tangents are level and the 2x2 system has no single solution.
    ASSERT_TRUE(cachedPathIntersection(axis, curve, DPoint{10, 0}, near));
    EXPECT_FALSE(crossing(axis, curve, 0)->defined);
}

TEST_F(SampledPathIntersectionTest, AFreshEntryIsFilledWhileTheComputeCountsAreZero) {
    GObj* curve = plot(cubic);
    GObj* axis = line({0, 0}, {400, 0});
    // With both counts at zero, a new entry whose remembered counts also start at zero could pass
    // for current and stay empty.
    axis->computeCount = 0;
    ASSERT_EQ(curve->computeCount, 0);
    DPoint found;
    ASSERT_TRUE(cachedPathIntersection(axis, curve, DPoint{190, 5}, found));
    // The samples at 200 and 204 are 1.9992 and -1.9992, so their chord also meets the axis at
    // 202.
    EXPECT_NEAR(found.x, 202, 1e-6);

    ListRef data = 0;
    // The stored number is the rank of the nearest crossing, here 302 after 102 and 202. The list
    // belongs to the caller, which frees it.
    ASSERT_TRUE(makeIntersectionIndexData(&data, axis, curve, DPoint{290, 0}));
    EXPECT_EQ(listItem(data, 0), 2u);
    freeList(&data);
}

TEST_F(SampledPathIntersectionTest, OnlyAPathThatCrossesPiecesIsAskedTo) {
    // Parents straight from a document: a polygon cannot cross pieces.
    GObj* curve = plot(cubic);
    GObj* triangle = build(kind::Polygon, constraint::PolygonFromPoints, genus::Polygon,
                           {point({0, -50}), point({400, -50}), point({200, 50})});
    // The curve does cross the triangle's base, near x = 82, so it is the kind of path that leaves
    // the point undefined, not a lack of crossings.
    EXPECT_FALSE(crossing(triangle, curve, 0)->defined);
    // A plot first is only taken with a plot of the same function second.
    EXPECT_FALSE(crossing(curve, line({0, 0}, {400, 0}), 0)->defined);
}

TEST_F(SampledPathIntersectionTest, DestroyingEitherPathRemovesThePairsEntry) {
    GObj* curve = plot(cubic);
    GObj* axis = line({0, 0}, {400, 0});
    GObj* other = line({0, 10}, {400, 10});
    DPoint found;
    ASSERT_TRUE(cachedPathIntersection(axis, curve, DPoint{}, found));
    ASSERT_TRUE(cachedPathIntersection(other, curve, DPoint{}, found));
    // The two entries share the curve. Freeing by the axis must unlink its entry from the curve's
    // list as well, yet leave the other line's entry there.
    freeIntersectionCache(axis);
    EXPECT_EQ(intersectionCacheOf(*axis), nullptr);
    ASSERT_NE(intersectionCacheOf(*curve), nullptr);
    EXPECT_EQ(intersectionCacheOf(*curve)->key[0], other);
    freeIntersectionCache(curve);
    EXPECT_EQ(intersectionCacheOf(*curve), nullptr);
    EXPECT_EQ(intersectionCacheOf(*other), nullptr);
}

TEST_F(SampledPathIntersectionTest, PairsThatCanBeIntersected) {
    installSampledCurveHooks(SampledCurveHooks{.plotForm = formZero});
    GObj* function = point({0, 0});
    GObj* curve = plot(cubic);
    // These two share a parent function, while the curve above has no parent, which is why it is
    // refused as a partner.
    GObj* sameFunction = make(kind::Sampler, constraint::FunctionPlot, genus::FunctionPlot,
                              {function});
    GObj* sameFunctionToo = make(kind::Sampler, constraint::FunctionPlot, genus::FunctionPlot,
                                 {function});
    GObj* axis = line({0, 0}, {400, 0});
    struct Case {
        GObj* first;
        GObj* second;
        bool accepted;
        GObj* orderedFirst;
    };
    const Case cases[] = {
        {curve, axis, true, axis},
        {axis, curve, true, axis},
        {axis, line({0, 1}, {1, 1}), false, nullptr},
        {curve, sameFunction, false, nullptr},
        {sameFunction, sameFunctionToo, true, sameFunction},
    };
    for (const Case& c : cases) {
        GObj* first = c.first;
        GObj* second = c.second;
        EXPECT_EQ(orderPathIntersectionParents(first, second), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(first, c.orderedFirst);
        }
    }
}

TEST(PathPairSolverTest, SolvesWithFullPivotingAndRefusesSingularSystems) {
    struct Case {
        double m[2][2];
        double b[2];
        bool solved;
        double x[2];
    };
    // With 1e-20 as pivot, elimination would round x[0] to 0 instead of 1. The fourth system has
    // solutions, but its second row is twice the first, so no single one can be given.
    const Case cases[] = {
        {{{2, 0}, {0, 4}}, {2, 8}, true, {1, 2}},
        {{{1e-20, 1}, {1, 1}}, {1, 2}, true, {1, 1}},
        {{{0, 3}, {2, 0}}, {3, 4}, true, {2, 1}},
        {{{1, 2}, {2, 4}}, {1, 2}, false, {}},
        {{{0, 0}, {0, 0}}, {0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        double x[2] = {};
        ASSERT_EQ(solve2x2(c.m, c.b, x), c.solved);
        if (c.solved) {
            EXPECT_NEAR(x[0], c.x[0], 1e-12);
            EXPECT_NEAR(x[1], c.x[1], 1e-12);
        }
    }
}

TEST(CandidateBufferTest, AFullBufferDropsFurtherHits) {
    auto buffer = std::make_unique<CandidateBuffer>();
    buffer->count = 0;
    for (int i = 0; i < kCandidateCapacity + 5; ++i) {
        appendCandidate(*buffer, IntersectionCandidate{double(i), 0, double(i), 0});
    }
    EXPECT_EQ(buffer->count, kCandidateCapacity);
    // Candidate i lies at x = i, so the nearest to a far point on the right is the last one kept.
    EXPECT_EQ(nearestCandidateIndex(*buffer, DPoint{2000, 0}), kCandidateCapacity - 1);
    buffer->count = 0;
    // An empty buffer has no valid index to clamp to, so callers must check for -1 before using
    // the result.
    EXPECT_EQ(nearestCandidateIndex(*buffer, DPoint{}), -1);
    EXPECT_EQ(clampCandidateIndex(*buffer, 3), -1);
}

}  // namespace
}  // namespace trellion::testing
