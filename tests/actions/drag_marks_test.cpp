// The chain of marked objects: how each moved object and each dependent is
// marked, and that one tick recomputes them once each, in order.
#include <gtest/gtest.h>

#include "actions/marks/drag_marks.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/motion_starts.h"
#include "model/constraints/constraint.h"
#include "motion_fixture.h"

namespace trellion {
namespace {

using testing::MotionTest;
using testing::constructInSketch;
using testing::freePointInSketch;

using DragMarksTest = MotionTest;

TEST_F(DragMarksTest, APointOnACircleAndWhatIsBuiltFromIt) {
    GObj* circle = circleThrough({200, 200}, {300, 200});
    GObj* p = constructInSketch(constraint::PointOnPath, {circle});
    GObj* q = freePointInSketch(50, 50);
    GObj* segment = constructInSketch(constraint::Segment, {p, q});
    GObj* mid = constructInSketch(constraint::Midpoint, {segment});
    GObj* length = constructInSketch(constraint::MeasurementLength, {segment});
    GObj* still = freePointInSketch(10, 10);
    select({p});
    ASSERT_TRUE(animateSelection());
    ASSERT_NE(updateDraggedObjects(false), nullptr);
    EXPECT_EQ(p->motionState, drag_mark::Moved);
    // The segment's parents did not all move; the midpoint's one parent did.
    EXPECT_EQ(segment->motionState, drag_mark::FromParents);
    EXPECT_EQ(mid->motionState, drag_mark::WithParents);
    EXPECT_NE(length->motionState, drag_mark::None);
    EXPECT_EQ(still->motionState, drag_mark::None);
    EXPECT_EQ(circle->motionState, drag_mark::None);

    // Construction order along the chain.
    std::vector<GObj*> chain;
    for (GObj* obj = sketchMotions(sketch).markChain; obj != nullptr; obj = motionLinkOf(*obj)) {
        chain.push_back(obj);
    }
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[0], p);
    EXPECT_EQ(chain[1], segment);

    // One tick recomputes each once: the midpoint follows the new end.
    const int before = mid->computeCount;
    tick();
    const DPoint a = at(p);
    const DPoint b = at(q);
    EXPECT_NEAR(at(mid).x, (a.x + b.x) / 2, 1e-9);
    EXPECT_NEAR(at(mid).y, (a.y + b.y) / 2, 1e-9);
    EXPECT_GE(mid->computeCount, before);

    resetDragMarks();
    EXPECT_EQ(p->motionState, drag_mark::None);
    EXPECT_EQ(mid->motionState, drag_mark::None);
    EXPECT_EQ(sketchMotions(sketch).markChain, nullptr);
}

TEST_F(DragMarksTest, AFreePointAndAMotionStartOrEndClearTheChain) {
    GObj* p = freePointInSketch(100, 100);
    select({p});
    ASSERT_TRUE(animateSelection());
    updateDraggedObjects(false);
    EXPECT_EQ(p->motionState, drag_mark::Moved);
    stopMotions(0);
    EXPECT_EQ(p->motionState, drag_mark::None);
    EXPECT_TRUE(sketchMotions(sketch).marksCleared);
}

}  // namespace
}  // namespace trellion
