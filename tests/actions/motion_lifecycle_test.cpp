// Motions through their lifecycle on a real sketch: started by the Animate
// command, stepped by the heartbeat's tick, paused, stopped and taken over.
#include <gtest/gtest.h>

#include <cmath>

#include "actions/marks/drag_marks.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/motion_starts.h"
#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "motion_fixture.h"

namespace trellion {
namespace {

using testing::MotionTest;
using testing::constructInSketch;
using testing::freePointInSketch;

class MotionLifecycleTest : public MotionTest {
  protected:
    void SetUp() override {
        MotionTest::SetUp();
        circle = circleThrough({200, 200}, {300, 200});
        onCircle = constructInSketch(constraint::PointOnPath, {circle});
        setPointLocation(nullptr, onCircle, true, 200, 300);
        free = freePointInSketch(100, 300);
    }
    int motionCount() {
        int n = 0;
        for (MotionRec* m = sketchMotions(sketch).first; m != nullptr; m = m->next) {
            ++n;
        }
        return n;
    }
    GObj* circle = nullptr;
    GObj* onCircle = nullptr;
    GObj* free = nullptr;
};

TEST_F(MotionLifecycleTest, AnimatedPointsMoveEveryTickUntilPausedOrStopped) {
    select({onCircle, free});
    ASSERT_TRUE(animateSelection());
    EXPECT_EQ(motionCount(), 2);
    EXPECT_EQ(actionsState().activeModes & kActiveMotionsRunning, kActiveMotionsRunning);
    EXPECT_EQ(actionsState().runningMotions, 2);

    DPoint a = at(onCircle);
    DPoint b = at(free);
    EXPECT_EQ(tick(), 1);
    EXPECT_NE(at(onCircle), a);
    EXPECT_NE(at(free), b);
    // The point stays on its circle and moves a medium step.
    const DPoint c = at(onCircle);
    EXPECT_NEAR(std::hypot(c.x - 200, c.y - 200), 100, 1e-6);
    EXPECT_NEAR(std::hypot(c.x - a.x, c.y - a.y), mediumMotionSpeed(), 0.01);

    togglePauseMotions();
    EXPECT_NE(actionsState().activeModes & kActiveMotionsPaused, 0u);
    a = at(onCircle);
    b = at(free);
    EXPECT_EQ(tick(), 1);  // a paused sketch keeps its heartbeat
    EXPECT_EQ(at(onCircle), a);
    EXPECT_EQ(at(free), b);

    togglePauseMotions();
    tick();
    EXPECT_NE(at(onCircle), a);

    stopMotions(0);
    EXPECT_EQ(motionCount(), 0);
    EXPECT_EQ(actionsState().activeModes & (kActiveMotionsRunning | kActiveMotionsPaused), 0u);
    EXPECT_EQ(actionsState().runningMotions, 0);
    EXPECT_EQ(tick(), 0);
}

TEST_F(MotionLifecycleTest, ATakeOverInheritsTheFreshFlagAndKeepsBitTwo) {
    select({free});
    ASSERT_TRUE(animateSelection());
    ASSERT_EQ(motionCount(), 1);
    // The same object again: the new motion replaces the only one. Bit 2
    // must stay set although the list was empty when the new one went in.
    MotionRec* again = newMotion(motion_kind::Wander, free, nullptr, kMotionAround, mediumMotionSpeed());
    bool fresh = false;
    ASSERT_EQ(startMotion(nullptr, again, &fresh), 0);
    EXPECT_FALSE(fresh);
    EXPECT_FALSE(again->fresh);  // the first start's record saved its state
    EXPECT_EQ(motionCount(), 1);
    EXPECT_EQ(actionsState().activeModes & kActiveMotionsRunning, kActiveMotionsRunning);
    EXPECT_EQ(actionsState().runningMotions, 1);
}

TEST_F(MotionLifecycleTest, AFreeInsideAStepIsDeferredUntilTheTickEnds) {
    select({free, onCircle});
    ASSERT_TRUE(animateSelection());
    {
        // A walk is in progress: freeing marks the motion and keeps it linked.
        SketchMotions& motions = sketchMotions(sketch);
        ++motions.walkDepth;
        MotionRec* first = motions.first;
        freeMotion(first);
        EXPECT_TRUE(first->freed);
        EXPECT_EQ(motionCount(), 2);
        --motions.walkDepth;
    }
    tick();
    EXPECT_EQ(motionCount(), 1);
}

TEST_F(MotionLifecycleTest, SelectionOnlyStopReachesAncestorsNotDependents) {
    GObj* other = freePointInSketch(400, 100);
    GObj* segment = constructInSketch(constraint::Segment, {free, other});
    GObj* mid = constructInSketch(constraint::Midpoint, {segment});
    select({free, onCircle});
    ASSERT_TRUE(animateSelection());
    tick();
    // The midpoint is built from the wandering point: its motion stops.
    select({mid});
    stopMotions(kStopSelectionOnly);
    EXPECT_EQ(motionCount(), 1);
    EXPECT_EQ(sketchMotions(sketch).first->target, onCircle);
    // The circle's centre moves nothing of the point on it... the point's
    // motion depends on the circle, but a selected parent does not stop the
    // motions of its dependents.
    select({circle});
    stopMotions(kStopSelectionOnly);
    EXPECT_EQ(motionCount(), 1);
}

TEST_F(MotionLifecycleTest, AHeldMotionResumesFromTheNewPlace) {
    select({onCircle});
    ASSERT_TRUE(animateSelection());
    tick();
    MotionRec* m = sketchMotions(sketch).first;
    holdMotionsOfObject(onCircle);
    EXPECT_TRUE(m->held);
    const DPoint held = at(onCircle);
    tick();
    EXPECT_EQ(at(onCircle), held);
    // Dragged to the other side of the circle, then released.
    setPointLocation(nullptr, onCircle, true, 100, 200);
    resumeHeldMotions();
    EXPECT_FALSE(m->held);
    tick();
    const DPoint now = at(onCircle);
    EXPECT_NEAR(std::hypot(now.x - 100, now.y - 200), mediumMotionSpeed(), 0.01);
}

TEST_F(MotionLifecycleTest, RefusedStartsFreeTheMotion) {
    // A point on a path that is not defined cannot go along it.
    circle->defined = 0;
    MotionRec* m = newMotion(motion_kind::AlongPath, onCircle, circle, kMotionAround, 1);
    EXPECT_EQ(startMotion(nullptr, m, nullptr), kResultPathMissing);
    EXPECT_EQ(motionCount(), 0);
    EXPECT_EQ(actionsState().activeModes, 0u);
}

}  // namespace
}  // namespace trellion
