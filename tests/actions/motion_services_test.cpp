// What the engine's installer gives the layers below and above: stopping a
// sketch's or an object's activity, the motion-mode flags, the drag's
// screen-unit move and the marquee's question about running motions.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "actions/actions_startup.h"
#include "actions/motions/motion_starts.h"
#include "commands/command_services.h"
#include "interact/interact_services.h"
#include "model/constraints/constraint.h"
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"
#include "model/sketch/sketch_heartbeat.h"
#include "motion_fixture.h"

namespace trellion {
namespace {

using testing::freePointInSketch;

using MotionServicesTest = testing::MotionTest;

// A motion and a drag run at once on two different points, so one stop has to end both. The result
// is checked in the motion list and again through the service tables that other layers ask.
TEST_F(MotionServicesTest, StoppingASketchEndsItsMotionsAndItsDrag) {
    GObj* wandering = freePointInSketch(100, 100);
    GObj* dragged = freePointInSketch(200, 200);
    select({wandering});
    ASSERT_TRUE(animateSelection());
    DragPlan plan;
    ASSERT_TRUE(planDrag(kDragTranslate, &dragged, 1, plan));
    // The plan is moved into the drag, so the local one must not be used after this call.
    ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{200, 200}, 0));
    EXPECT_TRUE(interactServices().motionsActive());
    EXPECT_EQ(commandServices().runningMotionCount(), 1);

    stopSketchActivity(sketch);
    EXPECT_EQ(sketchMotions(sketch).first, nullptr);
    EXPECT_FALSE(isTrackedDragActive());
    EXPECT_FALSE(interactServices().motionsActive());
    EXPECT_EQ(commandServices().runningMotionCount(), 0);
    // Only the two motion bits are compared; other modes may be set without failing the test.
    EXPECT_EQ(commandServices().activeModes() & (kModeMotionsRunning | kModeMotionsPaused), 0u);
}

// The point on the circle is built from it, so its motion ends with the circle's activity, while
// the free point does not depend on the circle and keeps moving. A selection-only stop differs: it
// leaves the motions of a selected object's dependents running.
TEST_F(MotionServicesTest, AnObjectsActivityStopsTheMotionsThatDependOnIt) {
    GObj* circle = circleThrough({200, 200}, {300, 200});
    GObj* onCircle = testing::constructInSketch(constraint::PointOnPath, {circle});
    GObj* wandering = freePointInSketch(100, 100);
    select({onCircle, wandering});
    ASSERT_TRUE(animateSelection());
    modelServices().stopObjectActivity(circle);
    ASSERT_NE(sketchMotions(sketch).first, nullptr);
    EXPECT_EQ(sketchMotions(sketch).first->target, wandering);
    EXPECT_EQ(sketchMotions(sketch).first->next, nullptr);
}

TEST_F(MotionServicesTest, TheLastMotionClearsTheModeBitsAndRefreshesTheMotionCommands) {
    // Static, so that the lambda can use it without a capture. It outlives the test, so it is
    // emptied before use.
    static std::vector<std::uint32_t> refreshed;
    refreshed.clear();
    modelServices().markCommandGroupsDirty = [](std::uint32_t mask) { refreshed.push_back(mask); };
    GObj* p = freePointInSketch(100, 100);
    select({p});
    ASSERT_TRUE(animateSelection());
    togglePauseMotions();
    EXPECT_EQ(actionsState().activeModes, kActiveMotionsRunning | kActiveMotionsPaused);
    // Emptied again so that the masks found below can only come from the stop, not from the start
    // or the pause.
    refreshed.clear();
    stopMotions(0);
    EXPECT_EQ(actionsState().activeModes, 0u);
    EXPECT_FALSE(sketchMotions(sketch).paused);
    // The mask is compared whole: a refresh that carried further bits would not match.
    EXPECT_NE(std::find(refreshed.begin(), refreshed.end(), 384u), refreshed.end());
}

TEST_F(MotionServicesTest, ModeFlagsFollowTheFrontSketch) {
    GObj* p = freePointInSketch(100, 100);
    select({p});
    ASSERT_TRUE(animateSelection());
    // Wiping the flags by hand leaves the motion running, so the update has to find the running
    // bit again from the front sketch.
    actionsState().activeModes = 0;
    modelServices().updateMotionModeFlags();
    EXPECT_EQ(actionsState().activeModes, kActiveMotionsRunning);
}

// The displacement needs both a drag in progress and a changed zoom. The drag goes from (100, 100)
// to (110, 94), which gives 10 and -6 at zoom 2. Before the zoom changes there is nothing to
// report, and after the drag ends the answer is false although the zoom is still 2.
TEST_F(MotionServicesTest, TextLikeObjectsTakeTheMoveTheZoomAdds) {
    GObj* p = freePointInSketch(100, 100);
    DragPlan plan;
    ASSERT_TRUE(planDrag(kDragTranslate, &p, 1, plan));
    ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{100, 100}, 0));
    trackDragTo(DPoint{110, 94});
    double dx = 0;
    double dy = 0;
    EXPECT_FALSE(modelServices().screenMoveDisplacement(&dx, &dy));
    sketch->zoom = 2;
    ASSERT_TRUE(modelServices().screenMoveDisplacement(&dx, &dy));
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, -6);
    endTrackedDrag();
    EXPECT_FALSE(modelServices().screenMoveDisplacement(&dx, &dy));
}

}  // namespace
}  // namespace trellion
