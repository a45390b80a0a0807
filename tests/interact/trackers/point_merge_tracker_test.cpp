// Resting a dragged free point over a point, a path or a crossing: after
// 500 ms within 6 units the point snaps there and merges on release, and
// the drag and the merge undo as one step.
#include <gtest/gtest.h>

#include <cmath>

#include "../interact_fixture.h"
#include "commands/undo/undo_list.h"
#include "interact/trackers/point_merge_tracker.h"
#include "model/constraints/constraint.h"
#include "model/drag/tracked_drag.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"

namespace trellion::testing {
namespace {

class PointMergeTrackerTest : public InteractTest {
  protected:
    static DPoint location(GObj* p) { return pointData(p).location; }
    static GObj* firstParent(GObj* obj) { return listPointer<GObj>(obj->parents, 0); }
    // Drags from `from` to `to` and rests there for `restMs` before letting go.
    void dragAndRest(Point16 from, Point16 to, int restMs) {
        press(from.x, from.y);
        move((from.x + to.x) / 2, (from.y + to.y) / 2);
        runTrackedDragTick(sketch);
        move(to.x, to.y);
        runTrackedDragTick(sketch);
        clock->advance(restMs);
        move(to.x + 1, to.y);
        runTrackedDragTick(sketch);
        release(to.x + 1, to.y);
    }
};

TEST_F(PointMergeTrackerTest, ARestOverAPointMergesAndOneUndoPutsItBackFree) {
    GObj* a = freePointInSketch(100, 100);
    GObj* b = freePointInSketch(300, 100);
    GObj* c = freePointInSketch(100, 300);
    GObj* segment = constructInSketch(constraint::Segment, {a, c});
    dragAndRest(at(100, 100), at(298, 101), 500);
    EXPECT_EQ(firstParent(segment), b);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(firstParent(segment), a);
    EXPECT_EQ(a->constraint, constraint::Free);
    EXPECT_DOUBLE_EQ(location(a).x, 100);
    EXPECT_DOUBLE_EQ(location(a).y, 100);
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(firstParent(segment), b);
}

TEST_F(PointMergeTrackerTest, ShortRestsAndMovingOffNeverMerge) {
    struct Case {
        const char* name;
        int restMs;
        bool moveOff;
        int y;
        // The time went to drawing what the last move changed.
        bool drawing = false;
    };
    for (const Case c : {Case{"a rest too short", 499, false, 100},
                         Case{"moved off the target", 500, true, 500},
                         Case{"the view drew meanwhile", 600, false, 300, true}}) {
        SCOPED_TRACE(c.name);
        GObj* a = freePointInSketch(100, c.y);
        GObj* b = freePointInSketch(300, c.y);
        press(100, c.y);
        move(298, c.y + 1);
        runTrackedDragTick(sketch);
        if (c.drawing) {
            const SketchDrawingTime drawing;
            clock->advance(c.restMs);
        } else {
            clock->advance(c.restMs);
        }
        move(299, c.y + 1);
        runTrackedDragTick(sketch);
        if (c.moveOff) {
            EXPECT_DOUBLE_EQ(location(a).x, 300);  // snapped on
            move(200, c.y + 150);
            runTrackedDragTick(sketch);
        }
        release(c.moveOff ? 200 : 299, c.moveOff ? c.y + 150 : c.y + 1);
        EXPECT_TRUE(isInSketchChain(*a));
        EXPECT_EQ(a->constraint, constraint::Free);
        EXPECT_TRUE(isInSketchChain(*b));
    }
}

// A hand at rest sends no moves: the drag's ticks alone arm the merge once
// the rest has lasted, the target lit and the point on it before the release.
TEST_F(PointMergeTrackerTest, TheTicksOfARestWithNoMoveArmTheMerge) {
    GObj* a = freePointInSketch(100, 100);
    GObj* line = constructInSketch(constraint::Line,
                                   {freePointInSketch(300, 50), freePointInSketch(300, 400)});
    press(100, 100);
    move(200, 150);
    runTrackedDragTick(sketch);
    move(302, 200);
    runTrackedDragTick(sketch);
    clock->advance(499);
    runTrackedDragTick(sketch);
    EXPECT_DOUBLE_EQ(location(a).x, 302);
    EXPECT_EQ(line->highlightBits & kHighlighted, 0);
    clock->advance(1);
    runTrackedDragTick(sketch);
    EXPECT_DOUBLE_EQ(location(a).x, 300);
    EXPECT_EQ(line->highlightBits & kHighlighted, kHighlighted);
    release(302, 200);
    EXPECT_EQ(a->constraint, constraint::PointOnPath);
    EXPECT_EQ(firstParent(a), line);
    EXPECT_EQ(line->highlightBits & kHighlighted, 0);
}

TEST_F(PointMergeTrackerTest, ARestOverAPathOrACrossingPutsThePointThere) {
    GObj* a = freePointInSketch(100, 100);
    GObj* d = freePointInSketch(200, 300);
    GObj* e = freePointInSketch(400, 300);
    GObj* f = freePointInSketch(300, 200);
    GObj* g = freePointInSketch(300, 400);
    constructInSketch(constraint::Segment, {d, e});
    constructInSketch(constraint::Segment, {f, g});
    dragAndRest(at(100, 100), at(250, 302), 500);
    EXPECT_EQ(a->constraint, constraint::PointOnPath);
    EXPECT_NEAR(location(a).y, 300, 1e-6);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(a->constraint, constraint::Free);
    EXPECT_DOUBLE_EQ(location(a).x, 100);

    GObj* other = freePointInSketch(50, 50);
    dragAndRest(at(50, 50), at(298, 301), 500);
    EXPECT_FALSE(isInSketchChain(*other) && other->constraint == constraint::Free);
}

TEST_F(PointMergeTrackerTest, APointNeverMergesOntoWhatDependsOnIt) {
    GObj* a = freePointInSketch(100, 100);
    GObj* c = freePointInSketch(300, 100);
    constructInSketch(constraint::Segment, {a, c});
    PointMergeTracker* tracker = newPointMergeTracker({100, 100}, a);
    ASSERT_NE(tracker, nullptr);
    MergeTarget target;
    // The segment a holds up lies under the pointer; c does not.
    EXPECT_FALSE(findMergeTarget(*tracker, {200, 100}, &target));
    ASSERT_TRUE(findMergeTarget(*tracker, {300, 101}, &target));
    EXPECT_EQ(target.first, c);
    dropPointMerge(tracker);
    GObj* segment = listPointer<GObj>(a->children, 0);
    EXPECT_EQ(newPointMergeTracker({0, 0}, segment), nullptr);
    EXPECT_EQ(newPointMergeTracker({0, 0}, constructInSketch(constraint::Midpoint, {segment})),
              nullptr);
}

// Any segment of the dragged point meets a path through the drop right
// there: that crossing is no target, the path is. Merged into it the point
// became its own ancestor, and planning the next drag of it never ended.
TEST_F(PointMergeTrackerTest, ACrossingWithAPathBuiltOnThePointIsNoTarget) {
    GObj* a = freePointInSketch(100, 100);
    GObj* own = constructInSketch(constraint::Segment, {a, freePointInSketch(100, 300)});
    GObj* mid = constructInSketch(constraint::Midpoint, {own});
    GObj* across = constructInSketch(constraint::Segment,
                                     {freePointInSketch(200, 200), freePointInSketch(400, 200)});
    dragAndRest(at(100, 100), at(300, 201), 500);
    ASSERT_EQ(a->constraint, constraint::PointOnPath);
    EXPECT_EQ(firstParent(a), across);
    EXPECT_EQ(firstParent(own), a);
    EXPECT_FALSE(dependsOn(across, a));

    // The point drags again along its path, its segment with it.
    const DPoint start = location(a);
    const auto x = static_cast<int>(std::lround(start.x));
    press(x, 200);
    move(x + 40, 230);
    runTrackedDragTick(sketch);
    release(x + 40, 230);
    EXPECT_NEAR(location(a).x, start.x + 40, 1e-6);
    EXPECT_NEAR(location(a).y, 200, 1e-6);
    EXPECT_NEAR(location(mid).x, (start.x + 140) / 2, 1e-6);
    EXPECT_NEAR(location(mid).y, 250, 1e-6);
}

}  // namespace
}  // namespace trellion::testing
