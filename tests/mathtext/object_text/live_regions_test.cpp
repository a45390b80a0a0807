/*
 * Checks live regions: pieces of a formatted-text tree tied to an object, wrapped in a choice with
 * a style inside, highlighted, and found again from a point. linkedRow builds the row that several
 * tests share and adds its two regions, in tree order, to the list headed by regions. The list
 * points into the tree, so it is rebound when the tree is copied, and the tree is laid out before
 * points are looked up.
 */
#include "mathtext/object_text/live_regions.h"

#include <gtest/gtest.h>

#include "../mfs_layout_fixture.h"
#include "core/memory/memory_reserve.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_choice.h"

namespace trellion {
namespace {

using testing::MfsTreePtr;

class LiveRegionsTest : public testing::MfsLayoutTest {
  protected:
    void TearDown() override {
        // The row was a local of the test and is gone by now, so freeing the list must not follow
        // its choice pointers.
        freeLiveRegions(&regions);
        MfsLayoutTest::TearDown();
    }
    // The row "ab c" with b and c in regions of objects 1 and 2.
    MfsTreePtr linkedRow() {
        MfsTreePtr row = testing::parseOrNull(u"<H<T1xa><T1xb><T2x c>>");
        MfsNode* b = row->firstChild->nextSibling;
        // Read before b is wrapped, because wrapping moves b down into a choice, away from its
        // sibling.
        MfsNode* c = b->nextSibling;
        EXPECT_NE(addLiveRegion(&regions, &b, false, kRegionOtherObject, first), nullptr);
        EXPECT_NE(addLiveRegion(&regions, &c, false, kRegionDescribedObject, second), nullptr);
        return row;
    }
    LiveRegion* regions = nullptr;
    const GObj* first = reinterpret_cast<const GObj*>(0x10);
    const GObj* second = reinterpret_cast<const GObj*>(0x20);
};

const MfsTextStyle& styleOf(const LiveRegion* region) {
    return mfsTail<MfsStyleTail>(getMfsChoice(region->choice, nullptr))->style;
}

TEST_F(LiveRegionsTest, RegionsWrapTheirPieceAndUnderlineWhenHighlighted) {
    MfsTreePtr row = linkedRow();
    EXPECT_EQ(testing::narrow(testing::writeMarkup(row.get())),
              "<H<T1xa><?1x1<S<T1xb>>><?1x1<S<T2x c>>>>");
    ASSERT_NE(regions, nullptr);
    EXPECT_EQ(regions->choice, row->firstChild->nextSibling);
    EXPECT_EQ(regions->colour[2], 256);
    highlightRefNode(true, regions, nullptr);
    EXPECT_EQ(styleOf(regions).underline, 2);
    EXPECT_EQ(styleOf(regions).blue, 256);
    // The third argument names the region whose colour is used, and null means the region's own.
    // Here the second region's red of 200 shows on the first.
    regions->next->colour[0] = 200;
    highlightRefNode(true, regions, regions->next);
    EXPECT_EQ(styleOf(regions).red, 200);
    highlightRefNode(false, regions, nullptr);
    EXPECT_EQ(styleOf(regions).underline, 1);
}

TEST_F(LiveRegionsTest, ARegionThatCannotBeMadeLeavesTheTreeAsItWas) {
    MfsTreePtr row = testing::parseOrNull(u"<H<T1xa><T1xb>>");
    // The first three allocations are refused in turn. After a failure the caller's pointer, the
    // tree and the list must be as they were.
    for (int refuseFrom = 0; refuseFrom < 3; ++refuseFrom) {
        int requests = 0;
        setHeapRefusalHook([&](std::size_t) { return requests++ >= refuseFrom; });
        MfsNode* b = row->firstChild->nextSibling;
        EXPECT_EQ(addLiveRegion(&regions, &b, false, kRegionOtherObject, first), nullptr);
        setHeapRefusalHook(nullptr);
        EXPECT_EQ(b, row->firstChild->nextSibling);
        EXPECT_EQ(testing::narrow(testing::writeMarkup(row.get())), "<H<T1xa><T1xb>>");
        EXPECT_EQ(regions, nullptr);
    }
}

TEST_F(LiveRegionsTest, RebindingFollowsACopyAndDropsRegionsLeftOver) {
    MfsTreePtr row = linkedRow();
    MfsTreePtr copy(copyMfsTree(row.get()));
    // Regions are matched to the choices of the new tree in order, so the first keeps its object
    // and now points into the copy.
    rebindLiveRegions(copy.get(), &regions);
    ASSERT_NE(regions, nullptr);
    EXPECT_EQ(regions->choice, copy->firstChild->nextSibling);
    EXPECT_EQ(regions->next->choice, copy->firstChild->nextSibling->nextSibling);
    EXPECT_EQ(regions->object, first);
    // A tree with one region left: the second region goes.
    MfsTreePtr shorter = testing::parseOrNull(u"<H<?1x1<S<T1xz>>>>");
    rebindLiveRegions(shorter.get(), &regions);
    ASSERT_NE(regions, nullptr);
    EXPECT_EQ(regions->next, nullptr);
    EXPECT_EQ(regions->object, first);
}

TEST_F(LiveRegionsTest, TheRegionUnderThePoint) {
    MfsTreePtr row = linkedRow();
    layoutMfsTree(context, row.get());
    // Characters are 6 wide, ascent 9 and descent 3 at 12 px: a at 0, b at 6, " c" at 12.
    EXPECT_EQ(findRefNodeAt({100, 50}, {102, 48}, row.get(), regions), nullptr);  // over a
    // The first point is the row's origin on the baseline. An x of 108 is 8 into the row and falls
    // in b (6 to 12), 120 falls in the last run (12 to 24), and 130 is past it. A y of 30 is 20
    // above the baseline, more than the ascent of 9.
    EXPECT_EQ(findRefNodeAt({100, 50}, {108, 48}, row.get(), regions), regions);
    EXPECT_EQ(findRefNodeAt({100, 50}, {120, 52}, row.get(), regions), regions->next);
    EXPECT_EQ(findRefNodeAt({100, 50}, {130, 48}, row.get(), regions), nullptr);  // past the end
    EXPECT_EQ(findRefNodeAt({100, 50}, {108, 30}, row.get(), regions), nullptr);  // above
}

TEST_F(LiveRegionsTest, GlyphButtonSizesFromTheAscent) {
    MfsTreePtr row = testing::parseOrNull(u"<H<T1xa>>");
    MfsNode* button = newGlyphButtonNode();
    ASSERT_NE(button, nullptr);
    adoptMfsChild(row.get(), button);
    layoutMfsTree(context, row.get());
    // Ascent 9 at 12 px, made even: 10; width 10 + margin 3, ascent 7, descent 2.
    EXPECT_EQ(button->width, 13);
    EXPECT_EQ(button->ascent, 7);
    EXPECT_EQ(button->descent, 2);
    setGlyphState(button, 2);
    EXPECT_EQ(button->dirty, kMfsDirtySelf);
}

}  // namespace
}  // namespace trellion
