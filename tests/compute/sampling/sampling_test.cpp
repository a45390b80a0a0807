// Sampling plots and loci: slices on the worker pool, where curves break
// and join, refinement towards the edge of definition, ends, sample counts
// and remembered domains.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../calculation_sketch.h"
#include "compute/calculations/expression_redefinition.h"
#include "compute/sampling/edits/domain_drag.h"
#include "compute/sampling/sample_runs/locus_sampling.h"
#include "compute/sampling/sample_runs/plot_sampling.h"
#include "compute/sampling/point_samples.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sample_runs/sample_joining.h"
#include "compute/sampling/edits/sampler_click.h"
#include "compute/sampling/sampler_kind.h"
#include "compute/sampling/sampler_settings.h"
#include "core/streams/byte_order.h"
#include "core/memory/memory_reserve.h"
#include "model/kinds/position_record.h"
#include "core/tasks/worker_pool.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/preferences.h"
#include "support/replaying_undo.h"
#include "support/sketch_building.h"

namespace trellion::testing {
namespace {

class SamplingTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        // Both units are set before refreshDisplayUnits runs, so it works from these values and
        // not from whatever the preferences held.
        sketchPrefs()->angleUnit = 0;
        sketchPrefs()->lengthUnit = 0;
        refreshDisplayUnits();
    }

    // One unit serves all four unit fields, so both axes have the same scale. With the origin at
    // (100, 400) and a unit of 20, the point (5, 5) lies at pixel (200, 300): screen y grows
    // downwards.
    GObj* system(DPoint origin, double unit) {
        GObj* s = make(kind::CoordSys, constraint::CoordSys, genus::CoordSys);
        coordSysData(s) = CoordSysData{origin, unit, unit, unit, unit, 1, 0, 1};
        return s;
    }
    GObj* plot(GObj* function, GObj* axes, double low, double high, std::int32_t n,
               std::int32_t endKind = kSamplerBothEndsFree) {
        SamplerSettings settings;
        settings.domainMin = low;
        settings.domainMax = high;
        settings.sampleCount = n;
        ListRef parents = 0;
        listAppendPointer(&parents, function);
        listAppendPointer(&parents, axes);
        std::int16_t status = 0;
        GObj* made = newGObjOfConstraint(kShown, parents, constraint::FunctionPlot, &settings, 0,
                                         true, false, &status);
        EXPECT_NE(made, nullptr);
        // The end kind goes in after creation, so it is the caller's choice whatever creation
        // stored, and the recompute brings the plot in line with it.
        samplerData(made).settings.endKind = endKind;
        recomputeGObj(made, nullptr, false);
        return made;
    }
    // Copies the whole array, undefined samples included, so an index is still the sample's
    // position and the copy outlives a later resampling.
    static std::vector<SampleRec> samples(const GObj* sampler) {
        const SamplerData& data = samplerData(sampler);
        std::vector<SampleRec> out;
        for (std::int32_t i = 0; i < data.settings.sampleCount; ++i) {
            out.push_back(*sampleAt(data, i));
        }
        return out;
    }
    // No joined sample crosses from one branch to the next.
    template <typename Branch>
    static void expectNoJoinAcross(const std::vector<SampleRec>& s, Branch branch) {
        // The last defined sample, or null after an undefined one, since there is then nothing to
        // join to. A sample that starts a piece passes unchecked and becomes the new one to
        // compare with; a redundant sample counts as joined.
        const SampleRec* kept = nullptr;
        for (const SampleRec& r : s) {
            if (r.state == kSampleUndefined) {
                kept = nullptr;
                continue;
            }
            if (r.state != kSampleStartsPiece && kept != nullptr) {
                EXPECT_EQ(branch(kept->t), branch(r.t)) << kept->t << " joined to " << r.t;
            }
            kept = &r;
        }
    }
};

TEST(PlotSliceTest, SlicesOfTheSampleArray) {
    struct Case {
        std::int32_t n;
        std::int32_t workers;
        std::vector<std::int32_t> counts;
    };
    const std::vector<Case> cases{
        {2000, 2, {1000, 1000}},
        {1025, 2, {512, 513}},
        {2000, 1, {2000}},
        {750, 1, {750}},
    };
    for (const Case& c : cases) {
        // Each slice must begin where the one before ended, and the last must end at n, so no
        // sample is left out or written by two workers. An odd count leaves its extra sample to
        // the last slice: 1025 gives 512 and 513.
        std::int32_t next = 0;
        for (std::int32_t j = 0; j < c.workers; ++j) {
            const SampleSlice slice = plotSlice(c.n, c.workers, j);
            EXPECT_EQ(slice.first, next) << c.n;
            EXPECT_EQ(slice.count, c.counts[static_cast<std::size_t>(j)]) << c.n;
            next += slice.count;
        }
        EXPECT_EQ(next, c.n);
    }
    // The second worker comes in somewhere above 750 samples and at 1025 at the latest.
    EXPECT_EQ(plotWorkersWanted(2000), 2);
    EXPECT_EQ(plotWorkersWanted(1025), 2);
    EXPECT_EQ(plotWorkersWanted(750), 1);
}

TEST_F(SamplingTest, TwoWorkersSampleWhatOneWorkerSamples) {
    GObj* axes = system({320, 240}, 20);
    GObj* f = function("sin(x) * x");
    std::vector<std::vector<SampleRec>> runs;
    for (std::int32_t processors : {2, 1}) {
        // The pool is shut down first, so that the next plot does not run on workers started for
        // the earlier processor count.
        shutdownWorkerPool();
        setProcessorCount(processors);
        GObj* p = plot(f, axes, -7, 9, 2000);
        ASSERT_TRUE(p->defined);
        runs.push_back(samples(p));
    }
    // The same points (the second slice starts from its own first value, so
    // the last bits may differ), defined alike.
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t i = 0; i < runs[0].size(); ++i) {
        EXPECT_NEAR(runs[0][i].x, runs[1][i].x, 1e-6) << i;
        EXPECT_NEAR(runs[0][i].y, runs[1][i].y, 1e-6) << i;
        EXPECT_NEAR(runs[0][i].t, runs[1][i].t, 1e-9) << i;
        EXPECT_EQ(runs[0][i].state != kSampleUndefined, runs[1][i].state != kSampleUndefined);
    }
    // Compared exactly, because the last sample must be the domain's end itself and not the start
    // plus 1999 rounded steps.
    EXPECT_EQ(runs[0].back().t, 9.0);
    EXPECT_EQ(runs[0].front().t, -7.0);
}

TEST_F(SamplingTest, PlotsBreakAtPolesAndJoinElsewhere) {
    GObj* axes = system({320, 240}, 20);
    // Twenty samples from -10 to 10 are 20/19 apart, so sample 9 is at about -0.53 and sample 10
    // at about 0.53. No sample falls on the pole at 0; the break has to be found between two
    // defined values, and sample 10 starts the new piece.
    const auto reciprocal = samples(plot(function("1/x"), axes, -10, 10, 20));
    expectNoJoinAcross(reciprocal, [](double t) { return t > 0; });
    EXPECT_EQ(reciprocal[10].state, kSampleStartsPiece);
    EXPECT_NE(reciprocal[5].state, kSampleStartsPiece);
    const auto tangent = samples(plot(function("tan(x)"), axes, -5, 5, 120));
    // Shifting by half a turn's half puts the poles on multiples of pi, so the floor numbers the
    // branches: t = 1.5 gives 0 and t = 1.6, past the pole, gives 1.
    expectNoJoinAcross(tangent, [](double t) { return std::floor((t + 1.5707963267949) / 3.1415926535898); });
    // An upside-down domain is sampled from the smaller end.
    GObj* flipped = plot(function("x"), axes, 4, -4, 20);
    EXPECT_EQ(samples(flipped).front().t, -4.0);
}

TEST_F(SamplingTest, TheFirstDefinedSampleMovesTowardsTheEdgeOfDefinition) {
    GObj* axes = system({320, 240}, 20);
    // On an even grid sample 10 would stand at about 0.53. It has to be moved back to within 0.001
    // of the edge at 0, or the drawn curve would start visibly late, while sample 9 stays
    // undefined.
    const auto root = samples(plot(function("sqrt(x)"), axes, -10, 10, 20));
    EXPECT_EQ(root[9].state, kSampleUndefined);
    EXPECT_GE(root[10].t, 0.0);
    EXPECT_LT(root[10].t, 1e-3);
    // A parameter under 0.001 is under 0.02 pixels from the origin at 20 pixels a unit, well
    // within this tolerance.
    EXPECT_NEAR(root[10].x, 320.0, 0.05);
}

TEST_F(SamplingTest, ARepeatedPixelStepIsRedundant) {
    GObj* axes = system({100, 400}, 20);
    // Samples are one unit apart, so every step is 20 pixels right and 20 up. A sample between two
    // equal steps adds nothing to the drawn line.
    GObj* p = plot(function("x"), axes, 0, 19, 20);
    const auto line = samples(p);
    EXPECT_EQ(line.front().state, kSampleStartsPiece);
    // The loop leaves out both ends: the first sample starts the piece and the last is where the
    // line stops, so neither may be dropped as redundant.
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        EXPECT_EQ(line[i].state, kSampleRedundant) << i;
    }
    EXPECT_EQ(line.back().state, kSampleJoined);
    EXPECT_EQ(samplerData(p).startState, kHandleEnd);
    EXPECT_EQ(samplerData(p).endState, kHandleEnd);
}

TEST_F(SamplingTest, ABoxAtTheEdgeOfScreenCoordinatesStaysInPlace) {
    WideBox box;
    // 32766.6 rounds to 32767 and the right edge lies one beyond it, at 32768, which a signed
    // 16-bit coordinate cannot hold. The wide box keeps the true value, and clamping brings it
    // down to 32767.
    box.include(32766.6, 10);
    EXPECT_EQ(box.right, 32768);
    EXPECT_EQ(box.clamped().right, 32767);
    // Through a plot whose last sample rounds to 32767.
    GObj* axes = system({32700, 400}, 1);
    GObj* p = plot(function("x"), axes, 0, 66.6, 20);
    ASSERT_TRUE(p->defined);
    // A right edge that wrapped round would be negative and so left of the left edge.
    EXPECT_GT(p->screenBox.right, p->screenBox.left);
    EXPECT_EQ(p->screenBox.right, 32767);
}

TEST_F(SamplingTest, AnEndDraggedBackPastAFixedStartLeavesTheCurveUndefined) {
    GObj* axes = system({320, 240}, 20);
    GObj* p = plot(function("x"), axes, 0, 10, 20, kSamplerEndFree);
    ASSERT_TRUE(p->defined);
    // With only the end free, the end cannot pass the start: -5 is held at 0, which leaves a
    // domain from 0 to 0.
    moveDomainEnd(samplerData(p).settings, false, -5);
    EXPECT_EQ(samplerData(p).settings.domainMin, 0.0);
    EXPECT_EQ(samplerData(p).settings.domainMax, 0.0);
    recomputeGObj(p, nullptr, false);
    EXPECT_FALSE(p->defined);
    // A domain without width gives no fraction to compute, so the answer is empty and callers have
    // to check for it.
    EXPECT_FALSE(normalizeDomainValue(p, 0.0).has_value());
    // Both ends free: the ends swap and the curve is drawn again.
    samplerData(p).settings = SamplerSettings{0, 10, kPlotYOfX, 20, kSamplerBothEndsFree};
    moveDomainEnd(samplerData(p).settings, false, -5);
    EXPECT_EQ(samplerData(p).settings.domainMin, -5.0);
    EXPECT_EQ(samplerData(p).settings.domainMax, 0.0);
    recomputeGObj(p, nullptr, false);
    EXPECT_TRUE(p->defined);
    // -2.5 is halfway through the swapped domain from -5 to 0.
    EXPECT_EQ(*normalizeDomainValue(p, -2.5), 0.5);
}

TEST_F(SamplingTest, AnEndHandleTakesPressesNearItAndMovesItsEndWithThePointer) {
    // y = x at 20 pixels a unit: the end (10, 10) lies at (520, 40) and the
    // curve runs up and right, 0.5 of the domain per 10 pixels each way.
    GObj* axes = system({320, 240}, 20);
    GObj* p = plot(function("x"), axes, 0, 10, 20);
    ASSERT_EQ(samplerData(p).endState, kHandleEnd);
    ASSERT_EQ(samplerData(p).startState, kHandleEnd);
    // The reach is measured on each axis by itself: (524, 36) is 4 pixels off both ways, about 5.7
    // in a straight line, and is taken, while (525, 40) is 5 off on one axis and is not.
    struct Press {
        Point16 at;
        bool taken;
    } presses[] = {
        {{520, 40}, true}, {{524, 36}, true}, {{525, 40}, false},
        {{320, 240}, true},  // the start
        {{420, 140}, false},  // the middle of the curve
    };
    for (const Press& press : presses) {
        EXPECT_EQ(samplerClickTracker(p, press.at, 0, nullptr), press.taken)
            << press.at.x << "," << press.at.y;
    }
    // The pointer's way from the press decides the new end. (220, 340) is 300 pixels back on both
    // axes, or 15 units, so the end goes from 10 to -5; the two free ends then swap to give -5 to
    // 0.
    struct Drag {
        std::int32_t endKind;
        Point16 to;
        double domainMin, domainMax;
    } drags[] = {
        {kSamplerBothEndsFree, {530, 30}, 0, 10.5},
        {kSamplerBothEndsFree, {510, 50}, 0, 9.5},
        {kSamplerBothEndsFree, {220, 340}, -5, 0},  // past the start: the ends swap
        {kSamplerEndFree, {220, 340}, 0, 0},        // a fixed start stays: nothing left
    };
    for (const Drag& drag : drags) {
        // Each round goes back to the domain from 0 to 10, since the one before moved it. The
        // recompute puts the end handle at (520, 40) again, where the press expects it.
        samplerData(p).settings.endKind = drag.endKind;
        samplerData(p).settings.domainMin = 0;
        samplerData(p).settings.domainMax = 10;
        recomputeGObj(p, nullptr, false);
        // The press fills this record and the events carry it on: event 1 sets the shape, event 2
        // moves the domain, and event 3 returns 0 and leaves the record null.
        void* record = nullptr;
        ASSERT_TRUE(samplerClickTracker(p, Point16{520, 40}, 0, &record));
        int shape = 0;
        ASSERT_EQ(domainDragEvent(Point16{520, 40}, 0, 1, &record, &shape), 1);
        EXPECT_EQ(shape, kStretchShape);
        ASSERT_EQ(domainDragEvent(drag.to, 0, 2, &record, &shape), 1);
        EXPECT_NEAR(samplerData(p).settings.domainMin, drag.domainMin, 1e-9);
        EXPECT_NEAR(samplerData(p).settings.domainMax, drag.domainMax, 1e-9);
        // A domain with equal ends must leave the plot undefined during the drag too, without
        // ending the drag.
        EXPECT_EQ(p->defined != 0, drag.domainMin != drag.domainMax);
        EXPECT_EQ(domainDragEvent(drag.to, 0, 3, &record, &shape), 0);
        EXPECT_EQ(record, nullptr);
    }
    // Every move starts from the domain of the press: past the start and
    // back again leaves no trace of the swap.
    samplerData(p).settings = SamplerSettings{0, 10, kPlotYOfX, 20, kSamplerBothEndsFree};
    recomputeGObj(p, nullptr, false);
    {
        void* record = nullptr;
        int shape = 0;
        ASSERT_TRUE(samplerClickTracker(p, Point16{520, 40}, 0, &record));
        ASSERT_EQ(domainDragEvent(Point16{520, 40}, 0, 1, &record, &shape), 1);
        ASSERT_EQ(domainDragEvent(Point16{220, 340}, 0, 2, &record, &shape), 1);
        // 10 pixels back from the press is 0.5 of a unit, so the end is 10 - 0.5 = 9.5. Measured
        // from the swapped domain of the move before, it would come out elsewhere.
        ASSERT_EQ(domainDragEvent(Point16{510, 50}, 0, 2, &record, &shape), 1);
        EXPECT_NEAR(samplerData(p).settings.domainMin, 0, 1e-9);
        EXPECT_NEAR(samplerData(p).settings.domainMax, 9.5, 1e-9);
        EXPECT_EQ(domainDragEvent(Point16{510, 50}, 0, 12, &record, &shape), 0);
    }
    // A change from outside ends the drag.
    samplerData(p).settings = SamplerSettings{0, 10, kPlotYOfX, 20, kSamplerBothEndsFree};
    recomputeGObj(p, nullptr, false);
    void* record = nullptr;
    ASSERT_TRUE(samplerClickTracker(p, Point16{520, 40}, 0, &record));
    int shape = 0;
    ASSERT_EQ(domainDragEvent(Point16{520, 40}, 0, 1, &record, &shape), 1);
    // A recompute that the drag did not make itself. The next move has to return 0 and leave the
    // end at 10, where a live drag would have taken it to 10.5.
    recomputeGObj(p, nullptr, false);
    EXPECT_EQ(domainDragEvent(Point16{530, 30}, 0, 2, &record, &shape), 0);
    EXPECT_EQ(samplerData(p).settings.domainMax, 10);
    // Ends that may not be dragged carry no handles.
    samplerData(p).settings.endsDraggable = 0;
    EXPECT_FALSE(samplerClickTracker(p, Point16{520, 40}, 0, nullptr));
}

TEST_F(SamplingTest, AFunctionOfAnotherFormGivesItsPlotsThatFormsDomainInTheSameStep) {
    ReplayingUndo undo;
    // The new form takes its domain from the window, so the size is fixed first: 240 pixels on
    // either side of the origin, at 20 a unit, are 12 units each way.
    sketch->window = Rect16{0, 0, 640, 480};
    GObj* axes = system({320, 240}, 20);
    GObj* f = function("x*2");
    GObj* p = plot(f, axes, -3, 3, 50);
    ASSERT_TRUE(p->defined);
    // The definition only points at these tokens, so the row has to live until redefineObject has
    // returned.
    std::vector<ExprToken> row = tokensOf("x*3");
    ExpressionRedefinition definition;
    definition.tokens = CalcTokens{kFormXOfY, static_cast<std::int32_t>(row.size()), row.data()};
    definition.genus = f->genus;
    ASSERT_EQ(redefineObject(f, definition, true), 0);
    // Function and plot change in one undo record with two entries, so a single undo takes both
    // back and the plot is never left with a domain meant for the other form.
    ASSERT_EQ(undo.records.size(), 1u);
    EXPECT_EQ(undo.types(0), (std::vector<std::uint32_t>{15, 9}));
    // x = f(y) over the window's height: y from 12 down to -12.
    EXPECT_EQ(samplerData(p).settings.domainMin, -12.0);
    EXPECT_EQ(samplerData(p).settings.domainMax, 12.0);
    EXPECT_EQ(samplerData(p).settings.plotForm, kPlotXOfY);
    EXPECT_TRUE(p->defined);
    ASSERT_EQ(undo.undo(0), 0);
    EXPECT_EQ(samplerData(p).settings.domainMin, -3.0);
    EXPECT_EQ(samplerData(p).settings.domainMax, 3.0);
    EXPECT_EQ(samplerData(p).settings.plotForm, kPlotYOfX);
    ASSERT_EQ(undo.redo(0), 0);
    EXPECT_EQ(samplerData(p).settings.domainMax, 12.0);
    undo.releaseAll();
}

TEST_F(SamplingTest, PointSamplesAreHitAlongTheCurveOrAtTheirPoints) {
    GObj* axes = system({100, 400}, 20);
    // The samples lie at (100, 400), (120, 380) and so on to (480, 20). (170, 330) is midway
    // between two of them, (161, 341) is a pixel off one on each axis, and (170, 300) is 30 pixels
    // above the curve.
    GObj* p = plot(function("x"), axes, 0, 19, 20);
    ASSERT_TRUE(p->defined);
    const KindClass& kc = kindClass(kind::Sampler);
    struct Case {
        Point16 press;
        bool curve;
        bool points;
    };
    const std::vector<Case> presses{
        {{170, 330}, true, false},  // between two samples, on the curve
        {{161, 341}, true, true},   // beside a sample
        {{170, 300}, false, false},
        {{600, 0}, false, false},
    };
    for (const Case& c : presses) {
        // Only the drawing style changes between the two hit tests; the samples stay, so no
        // recompute is needed.
        samplerData(p).settings.drawAsPoints = 0;
        EXPECT_EQ(kc.hitTest(c.press, p), c.curve) << c.press.x << "," << c.press.y;
        samplerData(p).settings.drawAsPoints = 1;
        EXPECT_EQ(kc.hitTest(c.press, p), c.points) << c.press.x << "," << c.press.y;
    }
    samplerData(p).settings.drawAsPoints = 0;
    // This rectangle holds the stretch of curve round (170, 330) but no sample, so it meets the
    // curve and not the points. The one from (155, 335) holds the sample at (160, 340).
    EXPECT_TRUE(kc.meetsRect(Rect16{163, 323, 177, 337}, p));
    EXPECT_FALSE(kc.meetsRect(Rect16{400, 400, 420, 420}, p));
    samplerData(p).settings.drawAsPoints = 1;
    EXPECT_FALSE(kc.meetsRect(Rect16{163, 323, 177, 337}, p));
    EXPECT_TRUE(kc.meetsRect(Rect16{155, 335, 165, 345}, p));
    // A sample at 30000 pixels or beyond is no sample.
    GObj* far = make(kind::Point, constraint::Free, genus::Point);
    pointData(far).location = DPoint{30000, 5};
    SampleRec written{};
    writePointSample(far, 0.5, reinterpret_cast<std::byte*>(&written));
    EXPECT_EQ(written.state, kSampleUndefined);
}

TEST_F(SamplingTest, APlotsLabelIsAnchoredOnTheCurvesBox) {
    sketch->window = Rect16{0, 0, 640, 480};
    GObj* p = plot(function("x"), system({100, 400}, 20), 0, 10, 20);
    Point16 anchor{};
    // The entry is a function pointer, so a missing one has to stop the test here, before the call
    // through it.
    ASSERT_TRUE(kindClass(kind::Sampler).labelAnchor != nullptr);
    kindClass(kind::Sampler).labelAnchor(p, 0, anchor);
    // The anchor may lie anywhere in the box, edges included; no exact place is asked for.
    EXPECT_GE(anchor.x, p->screenBox.left);
    EXPECT_LE(anchor.x, p->screenBox.right);
    EXPECT_GE(anchor.y, p->screenBox.top);
    EXPECT_LE(anchor.y, p->screenBox.bottom);
}

// A midpoint traced while its driver runs round a circle.
struct CircleLocus {
    GObj* circle;
    GObj* driver;
    GObj* segment;
    GObj* midpoint;
    GObj* locus;
};

// The circle has its centre at (200, 200) and a radius of 60. Halving the way from its points to
// (100, 120) gives a circle round (150, 160) with a radius of 30, which the sample checks rely on.
CircleLocus circleLocus() {
    CircleLocus c{};
    GObj* a = freePointInSketch(200, 200);
    GObj* b = freePointInSketch(260, 200);
    GObj* fixed = freePointInSketch(100, 120);
    c.circle = buildInSketch(constraint::CircleFromTwoPoints, {a, b});
    c.driver = buildInSketch(constraint::PointOnPath, {c.circle});
    c.segment = buildInSketch(constraint::Segment, {c.driver, fixed});
    c.midpoint = buildInSketch(constraint::Midpoint, {c.segment});
    // The parents are the traced point, the path and the driver, then the objects between in the
    // order they depend on one another, ending with the traced point again. Recomputing in that
    // order gives each object up-to-date parents.
    c.locus = buildInSketch(constraint::GeomLocus,
                            {c.midpoint, c.circle, c.driver, c.segment, c.midpoint});
    return c;
}

struct Geometry {
    DPoint location;
    std::int32_t defined;
    Rect16 box;
    friend bool operator==(const Geometry& a, const Geometry& b) {
        // Exact equality, with no tolerance: sampling moves the driver and what hangs on it, and
        // afterwards the values must be the former ones, not merely close.
        return a.location.x == b.location.x && a.location.y == b.location.y &&
               a.defined == b.defined && a.box == b.box;
    }
};

std::vector<Geometry> sketchGeometry(const Sketch* sketch) {
    std::vector<Geometry> out;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        // Samplers are left out, since their own samples and boxes are meant to change. Objects
        // other than points have no location to compare and are told apart by their box and
        // defined state.
        if (obj->kind == kind::Sampler) {
            continue;
        }
        const DPoint at = obj->kind == kind::Point ? pointData(obj).location : DPoint{};
        out.push_back(Geometry{at, obj->defined, obj->screenBox});
    }
    return out;
}

TEST_F(SamplingTest, ALocusRoundACircleIsClosedAndLeavesTheSketchAsItWas) {
    const CircleLocus c = circleLocus();
    ASSERT_NE(c.locus, nullptr);
    EXPECT_EQ(samplerData(c.locus).settings.endKind, kSamplerClosed);
    const std::vector<Geometry> before = sketchGeometry(sketch);
    // Setting the count also samples the locus anew; the samples are read below with no recompute
    // between.
    ASSERT_TRUE(setSamplerSampleCount(c.locus, 40));
    ASSERT_TRUE(c.locus->defined);
    EXPECT_EQ(sketchGeometry(sketch), before);
    const auto s = samples(c.locus);
    ASSERT_EQ(s.size(), 40u);
    // The seam from the last sample to the first joins.
    EXPECT_TRUE(s.front().state == kSampleJoined || s.front().state == kSampleRedundant);
    for (const SampleRec& r : s) {
        EXPECT_NE(r.state, kSampleUndefined);
        // Midpoints of the circle's points and (100, 120).
        EXPECT_NEAR(std::hypot(r.x - 150, r.y - 160), 30, 1e-9);
    }
    // A closed curve has no end to drag, so its start carries no handle.
    EXPECT_EQ(samplerData(c.locus).startState, kPlainEnd);
    // Sampling again gives the same samples.
    recomputeGObj(c.locus, nullptr, false);
    // Compared byte for byte, so a rounding difference left by the first run would show. The
    // temporary vector lives until the whole expression ends, which keeps its data valid for
    // memcmp.
    EXPECT_EQ(std::memcmp(samples(c.locus).data(), s.data(), s.size() * sizeof(SampleRec)), 0);
}

TEST_F(SamplingTest, SampleCountsKeepTheirMinimum) {
    const CircleLocus c = circleLocus();
    struct Case {
        GObj* sampler;
        std::int32_t count;
        bool up;
        std::int32_t expected;
    };
    // The same chain with the segment traced in place of its midpoint, which makes a locus with a
    // lower minimum count.
    GObj* family =
        buildInSketch(constraint::GeomLocus, {c.segment, c.circle, c.driver, c.segment});
    ASSERT_NE(family, nullptr);
    // Down takes three quarters and up four thirds, with the fraction dropped: 100 becomes 75 or
    // 133, and 5 becomes 6 from 6.67. Going down, 20 and 5 would fall to 15 and 3, so their
    // minimums hold them where they are.
    const std::vector<Case> cases{
        {c.locus, 20, false, 20},
        {c.locus, 100, false, 75},
        {c.locus, 100, true, 133},
        {family, 5, true, 6},
        {family, 5, false, 5},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(setSamplerSampleCount(k.sampler, k.count));
        ASSERT_TRUE(scaleSamplerSampleCount(k.sampler, k.up));
        EXPECT_EQ(samplerData(k.sampler).settings.sampleCount, k.expected) << k.count;
    }
    // A maximum below the minimum leaves the minimum.
    globalPreferences().maxSamples = 10;
    ASSERT_TRUE(setSamplerSampleCount(c.locus, 500));
    EXPECT_EQ(samplerData(c.locus).settings.sampleCount, 20);
}

TEST_F(SamplingTest, ASampleArrayThatCannotBeHadKeepsTheOldOne) {
    const CircleLocus c = circleLocus();
    ASSERT_TRUE(setSamplerSampleCount(c.locus, 40));
    const std::byte* old = samplerData(c.locus).samples;
    // Raised so that the preference does not bring the stored count down to a small array that
    // could still be had.
    globalPreferences().maxSamples = 0x7fffffff;
    // Refuses only requests above a million bytes, so small allocations go on working while the
    // new sample array fails: even 500000 samples need more than that.
    setHeapRefusalHook([](std::size_t size) { return size > 1000000; });
    // A 40-byte settings record: the domain from 0 to 1, the huge count at byte 16 and the end
    // kind at byte 22.
    std::vector<std::uint8_t> stored(40, 0);
    storeF64(stored.data() + 8, 1.0);
    storeU32(stored.data() + 16, 0x7fffffff);
    storeU16(stored.data() + 22, kSamplerClosed);
    EXPECT_EQ(readRecordWith(stored, 5,
                             [&](RecordTransfer& t) { return streamSamplerSettings(t, c.locus); }),
              kResultOutOfMemory);
    // Lifted before the checks, so that it cannot refuse memory to anything that follows.
    setHeapRefusalHook(nullptr);
    // The array and the count have to stay together: readers loop up to sampleCount, so a new
    // count over the old array would run past its end.
    EXPECT_EQ(samplerData(c.locus).samples, old);
    EXPECT_EQ(samplerData(c.locus).settings.sampleCount, 40);
    // The preference's maximum is held to what the program allows.
    EXPECT_EQ(maximumSampleCount(), 500000);
}

TEST_F(SamplingTest, ANestedLocusIsNotResampledForItsOuterOne) {
    const CircleLocus c = circleLocus();
    ASSERT_TRUE(setSamplerSampleCount(c.locus, 40));
    GObj* fixed = freePointInSketch(400, 50);
    GObj* outerDriver = buildInSketch(constraint::PointOnPath, {c.segment});
    // A plain array stands for the outer chain, with the inner locus at index 0; no outer locus is
    // built.
    GObj* chain[] = {c.locus, outerDriver, fixed};
    // The inner locus listed in another chain and no later object that
    // reads its samples: it is skipped, keeping its samples.
    const auto before = samples(c.locus);
    const std::int32_t computed = c.locus->computeCount;
    EXPECT_TRUE(skipNestedSampler(chain, 3, 0, fixed));
    // When the inner locus is itself the traced object its samples are what is wanted, so it may
    // not be skipped.
    EXPECT_FALSE(skipNestedSampler(chain, 3, 0, c.locus));
    recomputeSampleChain(chain, 3, fixed, 0);
    // The unchanged compute count shows that the inner locus was not sampled at all, which equal
    // samples alone would not prove, as sampling twice gives the same bytes.
    EXPECT_EQ(c.locus->computeCount, computed);
    EXPECT_EQ(std::memcmp(samples(c.locus).data(), before.data(), before.size() * sizeof(SampleRec)),
              0);
    EXPECT_TRUE(chainsOverlap(c.locus, c.locus));
}

TEST_F(SamplingTest, ALocusDrivenAlongAnotherLocusSamplesTheSameTwiceRunning) {
    const CircleLocus inner = circleLocus();
    ASSERT_TRUE(setSamplerSampleCount(inner.locus, 40));
    // A point driven along the inner locus, traced through a midpoint with
    // the inner locus's own traced point, which sampling the inner locus
    // moves.
    GObj* driver = buildInSketch(constraint::PointOnPath, {inner.locus});
    GObj* segment = buildInSketch(constraint::Segment, {driver, inner.midpoint});
    GObj* traced = buildInSketch(constraint::Midpoint, {segment});
    // The inner locus takes the path's place here, so its samples are what the outer driver runs
    // along.
    GObj* outer = buildInSketch(constraint::GeomLocus, {traced, inner.locus, driver, segment, traced});
    ASSERT_NE(outer, nullptr);
    ASSERT_TRUE(setSamplerSampleCount(outer, 60));
    ASSERT_TRUE(outer->defined);
    // Taken after the first sampling, so the comparison covers what the second one leaves behind.
    const std::vector<Geometry> before = sketchGeometry(sketch);
    const auto first = samples(outer);
    const auto innerSamples = samples(inner.locus);
    recomputeGObj(outer, nullptr, false);
    const auto second = samples(outer);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(std::memcmp(second.data(), first.data(), first.size() * sizeof(SampleRec)), 0);
    EXPECT_EQ(sketchGeometry(sketch), before);
    EXPECT_EQ(std::memcmp(samples(inner.locus).data(), innerSamples.data(),
                          innerSamples.size() * sizeof(SampleRec)),
              0);
    // Every sample lies where the driver's place on the inner locus puts it.
    int defined = 0;
    for (const SampleRec& r : second) {
        if (r.state == kSampleUndefined) {
            continue;
        }
        ++defined;
        // Read after sampling, when the inner traced point is back in place. A sample is the mean
        // of this point and the driver, so doubling it and taking this point away gives the
        // driver.
        const DPoint middle = pointData(inner.midpoint).location;
        // The traced point halves the way from the inner traced point to
        // the driver, which lies on the inner circle of radius 30 about (150, 160).
        const DPoint onInner{2 * r.x - middle.x, 2 * r.y - middle.y};
        // The tolerance leaves room for a path of straight pieces between 40 samples: a chord over
        // a fortieth of a turn runs up to about 0.09 inside a circle of radius 30.
        EXPECT_NEAR(std::hypot(onInner.x - 150, onInner.y - 160), 30, 0.5);
    }
    // Undefined samples are passed over above, so without this check a locus with none defined
    // would pass. More than 50 of the 60 must count.
    EXPECT_GT(defined, 50);
}

TEST_F(SamplingTest, ADistanceLocusStartsOnItsUnitThenOnTheRememberedDomain) {
    SamplerSettings distance;
    distance.distanceDriver = 1;
    EXPECT_EQ(newParametricLocusDomain(distance), (ParameterRange{0, 100}));
    GObj* locus = make(kind::Sampler, constraint::ParametricLocus, genus::PointLocus);
    samplerData(locus).settings = distance;
    samplerData(locus).settings.domainMin = 0;
    samplerData(locus).settings.domainMax = 50;
    // The domain is remembered outside the locus: the next call is given only settings, whose own
    // domain was not changed, and still answers 0 to 50.
    rememberLocusDomain(locus);
    EXPECT_EQ(newParametricLocusDomain(distance), (ParameterRange{0, 50}));
    // Also puts the remembered domain back to the starting one, so later tests in the same process
    // do not meet 0 to 50.
    samplerData(locus).settings.domainMax = 100;
    rememberLocusDomain(locus);
    EXPECT_EQ(newParametricLocusDomain(distance), (ParameterRange{0, 100}));
    SamplerSettings angle;
    angle.angleDriver = 1;
    // An angle driver gets one full turn in radians, untouched by the domain remembered for
    // distances.
    EXPECT_EQ(newParametricLocusDomain(angle), (ParameterRange{0, 6.2831853071796}));
}

}  // namespace
}  // namespace trellion::testing
