// A sampled curve as a path: nearest points refined off the chords, pieces
// and their parameters, lengths along the pieces, and the walk that crosses two sampled curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "compute/sampling/paths/curve_lengths.h"
#include "compute/sampling/paths/curve_path_geometry.h"
#include "core/math_constants.h"
#include "model/crossings/candidate_buffer.h"
#include "model/crossings/path_pair_solver.h"

namespace trellion {
namespace {

// A curve (x(t), y(t)) sampled at n even steps of its domain, every sample
// joined to the one before.
struct TestCurve {
    std::function<DPoint(double)> at;
    std::vector<SampleRec> samples;
    SamplerData data{};

    TestCurve(std::function<DPoint(double)> curve, double low, double high, int n, bool closed)
        : at(std::move(curve)) {
        data.settings.domainMin = low;
        data.settings.domainMax = high;
        data.settings.sampleCount = n;
        data.settings.endKind = closed ? kSamplerClosed : kSamplerBothEndsFree;
        // A closed curve leaves out its last value, which is its first.
        const double step = (high - low) / (closed ? n : n - 1);
        for (int i = 0; i < n; ++i) {
            const double t = i == n - 1 && !closed ? high : low + i * step;
            const DPoint p = at(t);
            samples.push_back(SampleRec{p.x, p.y, t, i == 0 && !closed ? kSampleStartsPiece
                                                                        : kSampleJoined});
        }
        data.samples = reinterpret_cast<std::byte*>(samples.data());
        data.sampleStride = kCurveSampleStride;
    }
    CurveEvaluator evaluator() {
        return CurveEvaluator{[](void* context, double t, DPoint& point) {
                                  point = static_cast<TestCurve*>(context)->at(t);
                                  return true;
                              },
                              this};
    }
};

DPoint onCircle(double t) {
    return DPoint{200 + 150 * std::cos(t), 200 - 150 * std::sin(t)};
}

TEST(CurvePathGeometryTest, TheNearestPointLiesOnTheCurveNotOnTheChord) {
    TestCurve circle(onCircle, 0, kTwoPi, 20, true);
    const double step = kTwoPi / 20;
    const auto around = [](double angle, double radius) {
        return DPoint{200 + radius * std::cos(angle), 200 - radius * std::sin(angle)};
    };
    // Beside the curve between samples, across the seam, inside it.
    const DPoint cases[] = {around(step / 2, 170), around(3.3 * step, 160),
                            around(-0.4 * step, 165), around(7.6 * step, 120)};
    for (const DPoint& q : cases) {
        double sampleDistance = 1e300;
        for (const SampleRec& sample : circle.samples) {
            sampleDistance = std::min(sampleDistance, std::hypot(sample.x - q.x, sample.y - q.y));
        }
        const NearestOnCurve nearest = nearestPointOnCurve(circle.data, circle.evaluator(), q);
        ASSERT_TRUE(nearest.found);
        // On the curve, nearer than any sample, and at its own position.
        EXPECT_NEAR(std::hypot(nearest.point.x - 200, nearest.point.y - 200), 150, 1e-6);
        EXPECT_LT(std::hypot(nearest.point.x - q.x, nearest.point.y - q.y), sampleDistance - 1e-3)
            << q.x << "," << q.y;
        const DPoint at = onCircle(nearest.parameter * kTwoPi);
        EXPECT_NEAR(at.x, nearest.point.x, 1e-6);
        EXPECT_NEAR(at.y, nearest.point.y, 1e-6);
    }
    // Midway between two samples the curve's own point is the nearest.
    const NearestOnCurve midway =
        nearestPointOnCurve(circle.data, circle.evaluator(), around(step / 2, 170));
    EXPECT_NEAR(midway.point.x, onCircle(step / 2).x, 1e-6);
    EXPECT_NEAR(midway.point.y, onCircle(step / 2).y, 1e-6);
}

TEST(CurvePathGeometryTest, ClosedPositionsWrapAndPiecesMapToTheirParameters) {
    TestCurve circle(onCircle, 0, kTwoPi, 20, true);
    EXPECT_DOUBLE_EQ(curvePosition(circle.data, 1.25), 0.25);
    EXPECT_DOUBLE_EQ(curvePosition(circle.data, -0.25), 0.75);
    TestCurve line([](double t) { return DPoint{t, 0}; }, -10, 10, 21, false);
    EXPECT_DOUBLE_EQ(curvePosition(line.data, 1.25), 1.25);
    EXPECT_DOUBLE_EQ(curveDomainValue(line.data, 0.25), -5);

    // A repeated step drops out of the pieces; its piece runs on to the next.
    line.samples[5].state = kSampleRedundant;
    std::vector<int> starts;
    curvePieces(line.data,
                [](void* user, DPoint, double, DPoint, double, int piece) {
                    static_cast<std::vector<int>*>(user)->push_back(piece);
                },
                &starts);
    EXPECT_EQ(starts.size(), 19u);
    EXPECT_EQ(starts[4], 4);
    EXPECT_EQ(starts[5], 6);
    EXPECT_DOUBLE_EQ(curvePieceParameter(line.data, 4, 0.5), 0.25);
    EXPECT_DOUBLE_EQ(curvePieceParameter(line.data, 4, 1.0), 0.3);
    // The last piece of a closed curve ends at domainMax.
    EXPECT_DOUBLE_EQ(curvePieceParameter(circle.data, 19, 1.0), 1.0);
}

TEST(CurvePathGeometryTest, TheDerivativeStepFollowsTheSize) {
    EXPECT_DOUBLE_EQ(derivativeStep(0.5, 100), (0.5 + 1.4901161193847656e-8 * 100) - 0.5);
    EXPECT_DOUBLE_EQ(derivativeStep(0.5, 0), 1.4901161193847656e-8);
}

CandidateBuffer crossingsOf(const TestCurve& a, const TestCurve& b) {
    CandidateBuffer buffer{};
    PathPairSolver solver;
    solver.candidates = &buffer;
    crossSampledCurves(solver, a.data, b.data);
    return buffer;
}

TEST(CurvePathGeometryTest, TwoPlotsMeetWhereTheirPiecesCrossAndNeverOnDisjointDomains) {
    const auto rising = [](double x) { return DPoint{x, 200 - x}; };
    const auto falling = [](double x) { return DPoint{x, x}; };
    TestCurve up(rising, 0, 200, 41, false);
    TestCurve down(falling, 0, 200, 30, false);
    const CandidateBuffer crossing = crossingsOf(up, down);
    ASSERT_EQ(crossing.count, 1);
    EXPECT_NEAR(crossing.candidates[0].x, 100, 1e-9);
    EXPECT_NEAR(crossing.candidates[0].y, 100, 1e-9);

    TestCurve left(rising, 0, 90, 20, false);
    TestCurve right(falling, 110, 200, 20, false);
    EXPECT_EQ(crossingsOf(left, right).count, 0);
}

DPoint onLine(double t) {
    return DPoint{100 + 100 * t, 50};
}

TEST(CurvePathGeometryTest, LengthsCountThePiecesThatEndInTheRange) {
    TestCurve line(onLine, 0, 1, 11, false);
    TestCurve circle(onCircle, 0, kTwoPi, 20, true);
    const double chord = 2 * 150 * std::sin(kTwoPi / 40);
    // The piece from 0.4 to 0.5 of a second line has no length: its ends
    // are measured on the curve itself.
    TestCurve folded(onLine, 0, 1, 11, false);
    folded.samples[5].x = folded.samples[4].x;
    struct Case {
        TestCurve* curve;
        double p0, p1;
        double inside, outside;
    } cases[] = {
        {&line, 0, 1, 100, 0},
        {&line, 0.25, 0.55, 30, 70},
        {&line, 0.55, 0.25, 70, 30},  // descending: the sums change places
        {&line, 0.42, 0.48, 6, 94},   // within one piece: its share
        {&folded, 0.42, 0.48, 6, 94},
        {&circle, 0, 1, 20 * chord, 0},
        {&circle, 0.12, 0.32, 4 * chord, 16 * chord},
        {&circle, 0.32, 0.12, 16 * chord, 4 * chord},  // forward round the seam
    };
    for (const Case& c : cases) {
        const CurveLengths lengths =
            curveLengthsInRange(c.curve->data, c.curve->evaluator(), c.p0, c.p1);
        EXPECT_NEAR(lengths.inside, c.inside, 1e-9) << c.p0 << " to " << c.p1;
        EXPECT_NEAR(lengths.outside, c.outside, 1e-9) << c.p0 << " to " << c.p1;
    }
    // An empty domain has no length.
    line.data.settings.domainMax = line.data.settings.domainMin;
    EXPECT_EQ(curveLengthsInRange(line.data, line.evaluator(), 0, 1).inside, 0);
}

TEST(CurvePathGeometryTest, OrderedSpansGoTheShorterWayRoundAClosedCurve) {
    TestCurve line(onLine, 0, 1, 11, false);
    TestCurve circle(onCircle, 0, kTwoPi, 20, true);
    const double chord = 2 * 150 * std::sin(kTwoPi / 40);
    struct Case {
        TestCurve* curve;
        double p0, p1;
        double length;
        bool forward;
    } cases[] = {
        {&line, 0.25, 0.55, 30, true},
        {&line, 0.55, 0.25, 30, false},
        {&circle, 0.12, 0.32, 4 * chord, true},
        {&circle, 0.32, 0.12, 4 * chord, false},
        {&circle, 0.92, 0.12, 4 * chord, true},  // forward across the seam
        {&circle, 0.02, 0.52, 10 * chord, false},  // a tie goes backwards
    };
    for (const Case& c : cases) {
        const OrderedSpan span = curveOrderedSpan(c.curve->data, c.curve->evaluator(), c.p0, c.p1);
        EXPECT_NEAR(span.length, c.length, 1e-9) << c.p0 << " to " << c.p1;
        EXPECT_EQ(span.forward, c.forward) << c.p0 << " to " << c.p1;
        EXPECT_EQ(span.range.low, 0);
        EXPECT_EQ(span.range.high, 1);
    }
}

}  // namespace
}  // namespace trellion
