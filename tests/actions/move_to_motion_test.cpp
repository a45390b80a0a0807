// Kind 4: a point or a value carried to a destination.
#include <gtest/gtest.h>

#include <cmath>

#include "actions/motions/motion_speed.h"
#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "motion_fixture.h"

namespace trellion {
namespace {

using testing::MotionTest;
using testing::constructInSketch;
using testing::freePointInSketch;

class MoveToTest : public MotionTest {
  protected:
    // Hands back startMotion's own code, so a test can check for 0 or for the code of a refusal.
    // Only the follow test passes a mode other than 0.
    int start(GObj* target, GObj* destination, double speed, std::int32_t mode = 0) {
        MotionRec* m = newMotion(motion_kind::MoveTo, target, destination, mode, speed);
        return startMotion(nullptr, m, nullptr);
    }
    bool running() { return sketchMotions(sketch).first != nullptr; }
};

TEST_F(MoveToTest, ProgressesBySpeedOverDistanceAndArrives) {
    GObj* p = freePointInSketch(100, 100);
    GObj* d = freePointInSketch(130, 140);  // 50 away
    ASSERT_EQ(start(p, d, 5), 0);
    tick();
    // Speed 5 over a distance of 50 is a tenth of the way per tick: 0.1 of (30, 40) added to (100,
    // 100) gives (103, 104).
    EXPECT_NEAR(at(p).x, 103, 1e-9);
    EXPECT_NEAR(at(p).y, 104, 1e-9);
    int ticks = 1;
    // The cap ends the loop if the motion never finishes. Ten ticks cover 50 at speed 5, so the
    // limit of 12 below leaves two to spare.
    while (running() && ticks < 100) {
        tick();
        ++ticks;
    }
    EXPECT_LE(ticks, 12);
    EXPECT_NEAR(at(p).x, 130, 0.05);
    EXPECT_NEAR(at(p).y, 140, 0.05);
}

TEST_F(MoveToTest, SpeedZeroJumpsOnTheSecondTickAndEnds) {
    GObj* p = freePointInSketch(100, 100);
    GObj* d = freePointInSketch(300, 50);
    ASSERT_EQ(start(p, d, 0), 0);
    tick();
    EXPECT_EQ(at(p), (DPoint{100, 100}));
    tick();
    EXPECT_EQ(at(p), (DPoint{300, 50}));
    EXPECT_FALSE(running());
}

TEST_F(MoveToTest, AlreadyThereRefusesToStart) {
    GObj* p = freePointInSketch(100, 100);
    GObj* d = freePointInSketch(100, 100);
    EXPECT_EQ(start(p, d, 3), kResultPointsThere);
    EXPECT_FALSE(running());
    // The two points still coincide, so this shows that an undefined destination is reported ahead
    // of "already there".
    d->defined = 0;
    EXPECT_EQ(start(p, d, 3), kResultDestinationMissing);
}

TEST_F(MoveToTest, FollowModeKeepsAimingAtAMovingDestination) {
    GObj* p = freePointInSketch(0, 0);
    GObj* d = freePointInSketch(100, 0);
    ASSERT_EQ(start(p, d, 10, 2), 0);
    tick();
    EXPECT_NEAR(at(p).x, 10, 1e-9);
    setPointLocation(nullptr, d, true, 10, 100);
    // The test raises the count itself, beside the move and before the tick that has to aim again.
    ++d->computeCount;
    tick();
    // Aimed again from (10, 0) straight down toward the new place.
    EXPECT_NEAR(at(p).x, 10, 1e-9);
    EXPECT_NEAR(at(p).y, 10, 1e-9);
}

TEST_F(MoveToTest, AMidpointDragsItsFreeEndpoints) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* segment = constructInSketch(constraint::Segment, {a, b});
    GObj* mid = constructInSketch(constraint::Midpoint, {segment});
    GObj* d = freePointInSketch(50, 100);
    // The midpoint starts at (50, 0), so it has to go down by 100. It has no freedom of its own,
    // and both endpoints take that shift.
    ASSERT_EQ(start(mid, d, 0), 0);
    tick();
    tick();
    EXPECT_NEAR(at(a).y, 100, 1e-9);
    EXPECT_NEAR(at(b).y, 100, 1e-9);
    EXPECT_NEAR(at(mid).x, 50, 1e-9);
    EXPECT_NEAR(at(mid).y, 100, 1e-9);
}

TEST_F(MoveToTest, ARelativeSpeedChangeKeepsAnInstantMoveInstant) {
    GObj* p = freePointInSketch(100, 100);
    GObj* d = freePointInSketch(300, 50);
    ASSERT_EQ(start(p, d, 0), 0);
    changeMotionSpeed(false, kFasterFactor, true);
    // A relative change scales the speed, and zero scaled by any factor stays zero, so the
    // two-tick jump still happens.
    EXPECT_EQ(sketchMotions(sketch).first->move.speed, 0);
    tick();
    tick();
    EXPECT_EQ(at(p), (DPoint{300, 50}));
}

TEST_F(MoveToTest, APointOnACircleTravelsAlongIt) {
    GObj* circle = circleThrough({200, 200}, {300, 200});
    GObj* p = constructInSketch(constraint::PointOnPath, {circle});
    setPointLocation(nullptr, p, true, 300, 200);
    GObj* d = freePointInSketch(200, 100);  // a quarter turn away
    ASSERT_EQ(start(p, d, 5), 0);
    for (int i = 0; i < 100 && running(); ++i) {
        tick();
        const DPoint now = at(p);
        // Checked after each tick, since a straight path would also arrive: halfway along the
        // chord, (250, 150) is only about 70.7 from the centre.
        ASSERT_NEAR(std::hypot(now.x - 200, now.y - 200), 100, 1e-6);
    }
    EXPECT_FALSE(running());
    EXPECT_NEAR(at(p).x, 200, 0.05);
    EXPECT_NEAR(at(p).y, 100, 0.05);
}

}  // namespace
}  // namespace trellion
