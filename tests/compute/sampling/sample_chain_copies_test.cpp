/*
 * Checks the temporary copy of the chain of objects that a locus runs through. The fixture builds
 * a circle, a driver on it, a midpoint that follows the driver and a locus of that midpoint. The
 * first test copies the chain, compares copies with originals and frees the copy along with the
 * locus it came from; the second changes one chain object so that copying must be refused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "compute/sampling/locus_construction.h"
#include "compute/sampling/sample_chain_copies.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

std::vector<GObj*> listed(ListRef list) {
    std::vector<GObj*> out;
    for (GObj* obj : listPointers<GObj>(list)) {
        out.push_back(obj);
    }
    return out;
}

class SampleChainCopiesTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        circle = constructInSketch(constraint::CircleFromTwoPoints,
                                   {freePointInSketch(200, 200), freePointInSketch(250, 200)});
        driver = constructInSketch(constraint::PointOnPath, {circle});
        other = freePointInSketch(100, 100);
        traced = constructInSketch(constraint::Midpoint, {driver, other});
        LocusRequest request;
        request.traced = traced;
        request.start = driver;
        request.recordUndo = false;
        locus = constructLocus(circle, request);
    }
    void TearDown() override {
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        EngineTest::TearDown();
    }

    Sketch* sketch = nullptr;
    GObj* circle = nullptr;
    GObj* driver = nullptr;
    GObj* other = nullptr;
    GObj* traced = nullptr;
    GObj* locus = nullptr;
};

TEST_F(SampleChainCopiesTest, CopiesReplaceTheChainAndPointAtEachOtherWhileTheOriginalsStay) {
    ASSERT_NE(locus, nullptr);
    std::int32_t count = 0;
    ASSERT_TRUE(canCloneSampleChain(locus, &count));
    // One for each parent place of the locus, the traced object counted twice: traced, circle,
    // driver, traced.
    EXPECT_EQ(count, 4);
    const std::int32_t stamp = traced->visitStamp;

    ListRef copied = cloneSampleChain(locus);
    ASSERT_NE(copied, 0u);
    const std::vector<GObj*> entries = listed(copied);
    ASSERT_EQ(entries.size(), 4u);
    // The circle is the path and is shared, not copied. The traced object stands in two places but
    // is copied once, so both places must hold the same copy.
    EXPECT_EQ(entries[1], circle);
    EXPECT_NE(entries[2], driver);
    EXPECT_NE(entries[3], traced);
    EXPECT_EQ(entries[0], entries[3]);
    EXPECT_EQ(entries[2]->constraint, constraint::PointOnPath);
    // The copied midpoint follows the copied driver but keeps the original other, which is not
    // part of the chain.
    EXPECT_EQ(listed(entries[3]->parents), (std::vector<GObj*>{entries[2], other}));
    EXPECT_EQ(listed(entries[2]->parents), (std::vector<GObj*>{circle}));

    EXPECT_EQ(listed(traced->parents), (std::vector<GObj*>{driver, other}));
    EXPECT_EQ(listed(locus->parents), (std::vector<GObj*>{traced, circle, driver, traced}));
    EXPECT_EQ(traced->visitStamp, stamp);

    freeSampleChainCopy(&copied, locus);
    EXPECT_EQ(copied, 0u);
    // driver and locus are the two children expected, so no copied driver is left hanging on the
    // circle.
    EXPECT_EQ(listed(circle->children).size(), 2u);
}

// A chain object whose construction forbids copies keeps the chain whole.
TEST_F(SampleChainCopiesTest, AChainObjectWithoutTheCopyFlagStopsTheCopy) {
    ASSERT_NE(locus, nullptr);
    EXPECT_FALSE(canCloneSampleChain(circle, nullptr));
    const std::int32_t saved = traced->constraint;
    traced->constraint = constraint::GeomLocus;
    EXPECT_FALSE(canCloneSampleChain(locus, nullptr));
    EXPECT_EQ(cloneSampleChain(locus), 0u);
    // Puts the true constraint back before TearDown frees the sketch; the checks since the change
    // are EXPECTs, so this line is reached even when one fails.
    traced->constraint = saved;
}

}  // namespace
}  // namespace trellion::testing
