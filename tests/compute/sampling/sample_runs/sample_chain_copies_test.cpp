/*
 * Copies the chain of objects that a locus recomputes for its samples, and checks that the copies
 * refer to one another while the sketch's own objects keep their parents and visit stamps. The
 * copy is taken from a locus built in the set-up, then freed against that same locus, after which
 * the circle's children are counted again. A second test makes one chain object uncopyable and
 * expects an empty list.
 */
#include "../locus_sketch.h"
#include "compute/sampling/creation/locus_construction.h"
#include "compute/sampling/sample_runs/sample_chain_copies.h"

namespace trellion::testing {
namespace {

class SampleChainCopiesTest : public LocusSketchTest {
  protected:
    void SetUp() override {
        LocusSketchTest::SetUp();
        LocusRequest request;
        request.traced = traced;
        request.start = driver;
        request.recordUndo = false;
        locus = constructLocus(circle, request);
    }

    GObj* locus = nullptr;
};

TEST_F(SampleChainCopiesTest, CopiesReplaceTheChainAndPointAtEachOtherWhileTheOriginalsStay) {
    ASSERT_NE(locus, nullptr);
    std::int32_t count = 0;
    ASSERT_TRUE(canCloneSampleChain(locus, &count));
    EXPECT_EQ(count, 5);
    const std::int32_t stamp = traced->visitStamp;

    ListRef copied = cloneSampleChain(locus);
    ASSERT_NE(copied, 0u);
    const std::vector<GObj*> entries = listed(copied);
    ASSERT_EQ(entries.size(), 5u);
    // The path is shared, not copied: entry 1 is the circle itself, while the driver, middle and
    // traced point are new objects.
    EXPECT_EQ(entries[1], circle);
    EXPECT_NE(entries[2], driver);
    EXPECT_NE(entries[3], middle);
    EXPECT_NE(entries[4], traced);
    // The traced point is listed first and last, and both places must hold one copy.
    EXPECT_EQ(entries[0], entries[4]);
    EXPECT_EQ(entries[2]->constraint, constraint::PointOnPath);
    EXPECT_EQ(listed(entries[4]->parents), (std::vector<GObj*>{entries[3], other}));
    EXPECT_EQ(listed(entries[3]->parents), (std::vector<GObj*>{entries[2], other}));
    EXPECT_EQ(listed(entries[2]->parents), (std::vector<GObj*>{circle}));

    EXPECT_EQ(listed(traced->parents), (std::vector<GObj*>{middle, other}));
    EXPECT_EQ(listed(locus->parents),
              (std::vector<GObj*>{traced, circle, driver, middle, traced}));
    EXPECT_EQ(traced->visitStamp, stamp);

    freeSampleChainCopy(&copied, locus);
    EXPECT_EQ(copied, 0u);
    // The driver and the locus are the circle's two children; a driver copy left in the list would
    // make three.
    EXPECT_EQ(listed(circle->children).size(), 2u);
}

// A chain object whose construction forbids copies keeps the chain whole.
TEST_F(SampleChainCopiesTest, AChainObjectWithoutTheCopyFlagStopsTheCopy) {
    ASSERT_NE(locus, nullptr);
    EXPECT_FALSE(canCloneSampleChain(circle, nullptr));
    const std::int32_t saved = middle->constraint;
    middle->constraint = constraint::GeomLocus;
    EXPECT_FALSE(canCloneSampleChain(locus, nullptr));
    EXPECT_EQ(cloneSampleChain(locus), 0u);
    middle->constraint = saved;
}

}  // namespace
}  // namespace trellion::testing
