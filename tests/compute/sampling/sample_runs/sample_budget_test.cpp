// The budget of nested samplings and the stop of long sampling work, on a
// family of loci: a locus of a locus whose counts multiply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../locus_sketch.h"
#include "compute/compute_services.h"
#include "compute/sampling/sample_runs/locus_sampling.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "compute/sampling/sampler_data.h"
#include "core/alerts/status_prompt.h"
#include "core/text/string_groups.h"
#include "model/kinds/kind_data.h"
#include "support/family_of_loci.h"
#include "support/nested_loci.h"
#include "support/nested_samplings.h"
#include "support/replaying_undo.h"

namespace trellion::testing {
namespace {

class SampleBudgetTest : public LocusSketchTest {
  protected:
    void TearDown() override {
        endSamplingWork();
        LocusSketchTest::TearDown();
    }
    static std::int32_t definedSamples(const GObj* sampler) {
        const SamplerData& data = samplerData(sampler);
        std::int32_t defined = 0;
        for (std::int32_t i = 0; i < data.settings.sampleCount; ++i) {
            defined += sampleAt(data, i)->state != kSampleUndefined ? 1 : 0;
        }
        return defined;
    }
    // The evaluations one recompute of the outer locus may take: the
    // budget for the samplings nested in its samples, and once each count
    // the user asked for directly (its own samples and the inner locus put
    // back as it was).
    static std::int64_t allowedFor(const FamilyOfLoci& f) {
        return kSampleEvaluationBudget + samplerData(f.outer).settings.sampleCount +
               samplerData(f.inner).settings.sampleCount;
    }
};

// Recomputes of the chain that put a driver back, beside the samples: once
// for every sampling of the inner locus, and these.
constexpr std::int64_t kChainRestores = 4;

std::u16string statusText() {
    const char16_t* text = nullptr;
    getStatusPrompt(&text);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// The notices of a cut: inner loci only, or the outermost too.
std::u16string notice(int item) {
    return std::u16string(groupStringView(kProgressTextGroup, item));
}
constexpr int kInnerCut = 8;
constexpr int kOuterCut = 9;
constexpr int kCutInIteration = 11;

TEST_F(SampleBudgetTest, AFamilyOfLociStaysWithinTheBudgetWhateverItsCounts) {
    struct Case {
        std::int32_t inner;
        std::int32_t outer;
        bool coarsened;
    };
    const std::vector<Case> cases{
        {200, 200, false},
        {2000, 2000, true},
        {250000, 250000, true},
    };
    for (const Case& c : cases) {
        const FamilyOfLoci f = buildFamilyOfLoci(c.inner, c.outer);
        ASSERT_NE(f.outer, nullptr) << c.inner;
        endSamplingWork();
        clearStatusPrompt(0);
        const DPoint centre = pointData(f.centre).location;
        const std::int32_t tracedBefore = f.traced->computeCount;
        recomputeGObj(f.outer, nullptr, false);
        const SamplingWork work = endSamplingWork();
        // The traced point's own count of recomputes, apart from the
        // budget's counter.
        EXPECT_LE(f.traced->computeCount - tracedBefore, allowedFor(f) + c.outer + kChainRestores)
            << c.inner;
        EXPECT_LE(work.evaluations, allowedFor(f)) << c.inner;
        EXPECT_EQ(work.coarsened, c.coarsened) << c.inner;
        EXPECT_EQ(statusText().empty(), !c.coarsened) << c.inner;
        // Both keep their counts; the inner locus is put back with all of
        // its samples and the sketch as it was.
        EXPECT_TRUE(f.outer->defined) << c.inner;
        EXPECT_EQ(samplerData(f.outer).settings.sampleCount, c.outer);
        EXPECT_EQ(samplerData(f.inner).settings.sampleCount, c.inner);
        EXPECT_EQ(definedSamples(f.inner), c.inner);
        EXPECT_EQ(pointData(f.centre).location.x, centre.x);
        EXPECT_EQ(pointData(f.centre).location.y, centre.y);
    }
}

TEST_F(SampleBudgetTest, AnUndoListReplayThatResamplesALocusOfALocusStaysWithinTheBudget) {
    ReplayingUndo undo;
    const FamilyOfLoci f = buildFamilyOfLoci(250000, 250000, true);
    ASSERT_NE(f.outer, nullptr);
    ASSERT_FALSE(undo.records.empty());
    const std::size_t last = undo.records.size() - 1;
    endSamplingWork();
    // Undo takes the outer locus away; Redo makes it again and samples it.
    ASSERT_EQ(undo.undo(last), 0);
    ASSERT_EQ(undo.redo(last), 0);
    EXPECT_LE(endSamplingWork().evaluations, allowedFor(f));
    EXPECT_TRUE(f.outer->defined);
    undo.releaseAll();
}

// Loci nested any depth share one budget: without it each sampler kept at
// least two samples, its chain put back uncounted, and the work grew about
// fourfold a level. The outermost locus keeps the count asked for where the
// budget pays for it and takes fewer samples where it does not, and the
// notice says which were cut.
TEST_F(SampleBudgetTest, LociNestedAnyDepthStayWithinTheBudget) {
    constexpr std::int32_t kCount = 250000;
    struct Case {
        std::int32_t depth;
        int notice;  // -1: none
    };
    const std::vector<Case> cases{{1, -1},        {2, kInnerCut}, {3, kOuterCut},
                                  {4, kOuterCut}, {5, kOuterCut}, {6, kOuterCut}};
    for (const Case& c : cases) {
        const NestedLoci nested = buildNestedLoci(c.depth, kCount);
        ASSERT_EQ(static_cast<std::int32_t>(nested.loci.size()), c.depth);
        GObj* outer = nested.loci.front();
        clearStatusPrompt(0);
        recomputeGObj(outer, nullptr, false);
        const SamplingWork work = endSamplingWork();
        // Each sample and the chain put back counted, the outermost's own
        // samples included.
        EXPECT_LE(work.evaluations, kSampleEvaluationBudget + kCount + 1) << c.depth;
        EXPECT_EQ(work.outerCoarsened, c.notice == kOuterCut) << c.depth;
        EXPECT_EQ(statusText(), c.notice < 0 ? std::u16string() : notice(c.notice)) << c.depth;
        EXPECT_TRUE(outer->defined) << c.depth;
        // The counts asked for are kept.
        for (const GObj* locus : nested.loci) {
            EXPECT_EQ(samplerData(locus).settings.sampleCount, kCount) << c.depth;
        }
    }
}

// A locus of the point an iteration ends at runs the iteration's levels in
// each of its samples. Where the budget does not pay for them all, the locus
// takes fewer samples and the iteration keeps every level, so the cut locus
// traces the very point the uncut one does; fewer levels would trace a
// shallower image, here the other end of an odd number of half turns.
TEST_F(SampleBudgetTest, ACutLocusOfAnIterationTracesTheSamePoint) {
    constexpr std::int32_t kDepth = 1001;
    constexpr std::int32_t kUncut = 1000;
    constexpr std::int32_t kSamples = 5000;
    const IteratedLocus f = buildLocusOfIteration(kDepth, kUncut);
    ASSERT_NE(f.locus, nullptr);
    endSamplingWork();
    clearStatusPrompt(0);
    recomputeGObj(f.locus, nullptr, false);
    EXPECT_FALSE(endSamplingWork().coarsened);
    ASSERT_EQ(definedSamples(f.locus), kUncut);
    const SampleRec first = *sampleAt(samplerData(f.locus), 0);

    ASSERT_TRUE(setSamplerSampleCount(f.locus, kSamples));
    endSamplingWork();
    clearStatusPrompt(0);
    recomputeGObj(f.locus, nullptr, false);
    const SamplingWork work = endSamplingWork();
    EXPECT_LE(work.evaluations, kSampleEvaluationBudget);
    EXPECT_TRUE(work.outerCoarsened);
    EXPECT_EQ(statusText(), notice(kOuterCut));
    EXPECT_EQ(mapRecord(f.map).depth, kDepth);
    const SamplerData& data = samplerData(f.locus);
    const std::int32_t taken = definedSamples(f.locus);
    EXPECT_LT(taken, kSamples);
    EXPECT_GE(taken, kSamples / 4);
    EXPECT_EQ(sampleAt(data, 0)->x, first.x);
    EXPECT_EQ(sampleAt(data, 0)->y, first.y);
    // Further along, each sample is where the traced point stands at its
    // parameter, the iteration run outside any locus.
    for (std::int32_t i = 1; i < taken; i += taken / 7) {
        const SampleRec sample = *sampleAt(data, i);
        DPoint at;
        ASSERT_TRUE(samplePointAt(f.locus, sample.t, at)) << i;
        EXPECT_NEAR(sample.x, at.x, 1e-9) << i;
        EXPECT_NEAR(sample.y, at.y, 1e-9) << i;
    }
}

// An iteration of a family of loci samples the outer locus again at each
// level and the inner one in each of those samples: a hundred million
// evaluations at these counts, held to the budget with every level recorded.
TEST_F(SampleBudgetTest, AnIterationOfAFamilyOfLociStaysWithinTheBudget) {
    constexpr std::int32_t kDepth = 100;
    const IteratedFamily f = buildIteratedFamily(kDepth, 1000, 1000);
    ASSERT_NE(f.map, nullptr);
    GObj* farEnd = iterateImageOf(f.map, f.family.traced);
    ASSERT_NE(farEnd, nullptr);
    endSamplingWork();
    clearStatusPrompt(0);
    recomputeDependents(f.map);
    const SamplingWork work = endSamplingWork();
    // The images' samplings share one budget; the loci themselves, put back
    // as they were, come on top once each.
    EXPECT_LE(work.evaluations, kSampleEvaluationBudget + kDepth + allowedFor(f.family));
    EXPECT_TRUE(work.coarsened);
    // The loci cut are those inside the outer locus.
    EXPECT_EQ(statusText(), notice(kInnerCut));
    EXPECT_TRUE(f.map->defined);
    EXPECT_EQ(mapRecord(f.map).depth, kDepth);
    EXPECT_EQ(iterateImageRecord(farEnd).written, kDepth);
    // The inner locus is put back with all of its samples.
    EXPECT_EQ(definedSamples(f.family.inner), 1000);
}

// A locus the iteration's chain samples at every level, its count more than
// its share: the notice names the iteration, not only loci inside loci.
TEST_F(SampleBudgetTest, ALocusCutInsideAnIterationIsSaidSo) {
    const IteratedFamily f = buildIteratedFamily(100, 250000, 1000);
    ASSERT_NE(f.map, nullptr);
    endSamplingWork();
    clearStatusPrompt(0);
    recomputeDependents(f.map);
    EXPECT_TRUE(endSamplingWork().coarsened);
    EXPECT_EQ(statusText(), notice(kCutInIteration));
}

int stops = 0;
int ends = 0;

TEST_F(SampleBudgetTest, StoppedWorkLeavesFewerSamplesUntilTheNextOperation) {
    const FamilyOfLoci f = buildFamilyOfLoci(250000, 250000);
    ASSERT_NE(f.outer, nullptr);
    endSamplingWork();
    stops = 0;
    ends = 0;
    ComputeServices services{};
    services.stepSamplingProgress = [] { return ++stops >= 2 ? 0 : 1; };
    services.endSamplingProgress = [] { ++ends; };
    setComputeServices(services);
    const DPoint centre = pointData(f.centre).location;
    const std::int32_t tracedBefore = f.traced->computeCount;
    recomputeGObj(f.outer, nullptr, false);
    EXPECT_TRUE(samplingWorkStopped());
    EXPECT_LE(f.traced->computeCount - tracedBefore, 3 * kEvaluationsPerProgressStep);
    // Stopped at the second question; nothing after it ran.
    EXPECT_EQ(stops, 2);
    EXPECT_LE(samplingWorkSoFar().evaluations, 3 * kEvaluationsPerProgressStep);
    EXPECT_LT(definedSamples(f.outer), 250000);
    EXPECT_EQ(pointData(f.centre).location.x, centre.x);
    EXPECT_EQ(pointData(f.centre).location.y, centre.y);
    // Later samplings of the same operation stop at once.
    recomputeGObj(f.inner, nullptr, false);
    EXPECT_FALSE(f.inner->defined);
    EXPECT_EQ(ends, 0);
    const SamplingWork work = endSamplingWork();
    EXPECT_TRUE(work.stopped);
    EXPECT_EQ(ends, 1);
    // The next operation computes it again.
    setComputeServices({});
    recomputeGObj(f.inner, nullptr, false);
    EXPECT_TRUE(f.inner->defined);
    EXPECT_EQ(definedSamples(f.inner), 250000);
    EXPECT_FALSE(endSamplingWork().stopped);
}

}  // namespace
}  // namespace trellion::testing
