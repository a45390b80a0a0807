/*
 * Follows the glide that carries a point to its target before the two merge. A manual clock drives
 * the scheduled steps, and the merge with its undo record comes only when the glide ends, be it by
 * its last step, an interrupt, another merge or a press on the point. Freeing the sketch drops the
 * glide instead. Undo must lead back to where the glide began, which is why the fixture takes its
 * dump before a test starts one.
 */
#include "model/order/point_glide.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/tasks/task_list.h"
#include "model/drag/tracked_drag.h"
#include "model/order/merge_command.h"
#include "model/update/selection.h"
#include "order_test_support.h"
#include "support/manual_clock.h"

namespace trellion::testing {
namespace {

class PointGlideTest : public OrderTest {
  protected:
    void SetUp() override {
        OrderTest::SetUp();
        p = point(0, 0);
        t = point(100, 50);
        other = point(300, 300);
        segment = construct(constraint::Segment, {p, other});
        before = dump();
    }
    // Advances by exactly one glide interval, so a call runs one step.
    void step() {
        clock.advance(20);
        runDueTasks();
    }
    ManualClock clock;
    GObj* p = nullptr;
    GObj* t = nullptr;
    GObj* other = nullptr;
    GObj* segment = nullptr;
    std::string before;
};

TEST_F(PointGlideTest, TheMenuMergeGlidesTwentyFiveStepsThenMerges) {
    selectGObj(t);
    selectGObj(p);
    ASSERT_EQ(mergeCommand(kMergeSplitPoints), 0);
    EXPECT_TRUE(pointGlideActive());
    EXPECT_TRUE(isInSketchChain(*p));
    runDueTasks();
    EXPECT_EQ(at(p).x, 0);  // not due before 20 ms
    step();
    // One step is a 25th of the way from (0, 0) to (100, 50): 100 / 25 = 4 and 50 / 25 = 2. After
    // 24 steps x is 96, and the 25th merges.
    EXPECT_DOUBLE_EQ(at(p).x, 4);
    EXPECT_DOUBLE_EQ(at(p).y, 2);
    for (int i = 2; i < 25; ++i) {
        step();
    }
    EXPECT_DOUBLE_EQ(at(p).x, 96);
    EXPECT_TRUE(undo->records.empty());
    step();
    EXPECT_FALSE(pointGlideActive());
    EXPECT_FALSE(isInSketchChain(*p));
    EXPECT_EQ(listPointer<GObj>(segment->parents, 0), t);
    ASSERT_EQ(undo->records.size(), 1u);
    EXPECT_EQ(undo->undo(0), 0);
    EXPECT_EQ(dump(), before);  // back where it was before the glide
}

TEST_F(PointGlideTest, AnInterruptEndsTheGlideAndADropSkipsIt) {
    static int polls = 0;
    // The static keeps its value between runs in one process, so it is reset. The third poll
    // reports an interrupt: two steps leave the glide running and the third ends it with the merge
    // done.
    polls = 0;
    modelServices().checkUserInterrupt = [] { return ++polls >= 3; };
    ASSERT_EQ(mergePointOnto(0, t, p, false), 0);
    step();
    step();
    EXPECT_TRUE(pointGlideActive());
    step();
    EXPECT_FALSE(pointGlideActive());
    EXPECT_FALSE(isInSketchChain(*p));
    modelServices().checkUserInterrupt = nullptr;

    GObj* q = point(10, 10);
    // With true as the last argument the merge happens at once, without a glide.
    ASSERT_EQ(mergePointOnto(0, other, q, true), 0);
    EXPECT_FALSE(pointGlideActive());
    EXPECT_FALSE(isInSketchChain(*q));
    EXPECT_EQ(undo->records.size(), 2u);
}

TEST_F(PointGlideTest, ACommandFinishesAPendingGlideFirst) {
    ASSERT_EQ(mergePointOnto(0, t, p, false), 0);
    step();
    GObj* q = point(10, 10);
    ASSERT_EQ(mergePointOnto(0, other, q, true), 0);
    EXPECT_FALSE(pointGlideActive());
    EXPECT_FALSE(isInSketchChain(*p));
    EXPECT_FALSE(isInSketchChain(*q));
    ASSERT_EQ(undo->records.size(), 2u);
    // The finished glide's merge is record 0 and the drop record 1, so they are undone newest
    // first.
    EXPECT_EQ(undo->undo(1), 0);
    EXPECT_EQ(undo->undo(0), 0);
    EXPECT_DOUBLE_EQ(at(p).x, 0);  // the glide's start, not where it stopped
}

// A press on the gliding point finishes the merge and starts no drag: the
// drag's undo would otherwise keep a place the glide passed through as the
// point's own, and its plan objects the merge has taken out.
TEST_F(PointGlideTest, APressWhileThePointGlidesFinishesTheMergeAndDragsNothing) {
    ASSERT_EQ(mergePointOnto(0, t, p, false), 0);
    step();
    step();
    DragPlan plan;
    ASSERT_TRUE(planDrag(kDragTranslate, &p, 1, plan));
    EXPECT_FALSE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{8, 4}, 22));
    EXPECT_FALSE(pointGlideActive());
    EXPECT_FALSE(isInSketchChain(*p));
    ASSERT_EQ(undo->records.size(), 1u);
    EXPECT_EQ(undo->undo(0), 0);
    EXPECT_EQ(dump(), before);
}

TEST_F(PointGlideTest, FreeingTheSketchDropsItsGlide) {
    Sketch* second = newSketch(nullptr);
    ASSERT_NE(second, nullptr);
    {
        CurrentSketchScope scope(second);
        std::int16_t status = 0;
        // Made without construct(), which would leave pointers in `all` to objects that
        // freeSketch() destroys.
        GObj* a = newGObjOfConstraint(kShown, 0, constraint::Free, nullptr, 0, true, false, &status);
        GObj* b = newGObjOfConstraint(kShown, 0, constraint::Free, nullptr, 0, true, false, &status);
        ASSERT_EQ(mergePointOnto(0, b, a, false), 0);
        EXPECT_TRUE(pointGlideActive());
    }
    freeSketch(second);
    EXPECT_FALSE(pointGlideActive());
    // Lets the next step come due, to show that no task is left to touch the freed points.
    step();
    EXPECT_TRUE(isInSketchChain(*p));
}

}  // namespace
}  // namespace trellion::testing
