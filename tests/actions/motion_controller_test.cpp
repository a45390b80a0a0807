// What the Motion Controller reads of the running motions: their speeds as
// rates (magnitudes, whichever way they go), whether one can turn back, the
// objects they move, and stopping the motions of every sketch.
#include <gtest/gtest.h>

#include "actions/motions/motion_controller.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/motion_starts.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/transform/transform_extra.h"
#include "motion_fixture.h"

namespace trellion {
namespace {

using testing::constructInSketch;
using testing::freePointInSketch;

class MotionControllerTest : public testing::MotionTest {
  protected:
    MotionRec* started(std::int32_t kind, GObj* target, GObj* path, double speed) {
        MotionRec* m = newMotion(kind, target, path, kMotionAround, speed);
        EXPECT_EQ(startMotion(nullptr, m, nullptr), 0);
        return m;
    }
    // A point standing for an axis's unit point: its unit length in its data.
    GObj* unitPoint(double unit) {
        GObj* u = freePointInSketch(0, 0);
        newListWithCount(1, &u->constructionData, 1);
        setTransformExtraValue(u->constructionData, 0, unit);
        return u;
    }
    static MotionSpeedValues speeds(bool selectionOnly) {
        MotionSpeedValues values;
        values.lowest = values.highest = -1;
        getMotionSpeedValues(selectionOnly, &values);
        return values;
    }
};

TEST_F(MotionControllerTest, SpeedsReadAsRatesAndNoneReadsAsZero) {
    MotionSpeedValues none;
    none.lowest = none.highest = -1;
    EXPECT_FALSE(getMotionSpeedValues(false, &none));
    EXPECT_EQ(none.lowest, 0);
    EXPECT_EQ(none.highest, 0);
    EXPECT_FALSE(none.reversible);

    GObj* wandering = freePointInSketch(100, 100);
    started(motion_kind::Wander, wandering, nullptr, mediumMotionSpeed() / 2);
    MotionSpeedValues one = speeds(false);
    EXPECT_DOUBLE_EQ(one.lowest, 0.5);
    EXPECT_DOUBLE_EQ(one.highest, 0.5);
    EXPECT_FALSE(one.reversible);  // a wandering point cannot turn back

    GObj* circle = circleThrough({200, 200}, {300, 200});
    GObj* onCircle = constructInSketch(constraint::PointOnPath, {circle});
    started(motion_kind::AlongPath, onCircle, circle, 2 * mediumMotionSpeed());
    MotionSpeedValues two = speeds(false);
    EXPECT_DOUBLE_EQ(two.lowest, 0.5);
    EXPECT_DOUBLE_EQ(two.highest, 2);
    EXPECT_TRUE(two.reversible);

    // Only the selection's motions.
    select({wandering});
    MotionSpeedValues selected = speeds(true);
    EXPECT_DOUBLE_EQ(selected.lowest, 0.5);
    EXPECT_DOUBLE_EQ(selected.highest, 0.5);
}

// A unit point swinging back keeps its direction in the sign of its step:
// the controller shows its rate, never a negative one.
TEST_F(MotionControllerTest, AUnitPointSwingingBackShowsAPositiveRate) {
    GObj* u = unitPoint(60);
    MotionRec* m = started(motion_kind::UnitPoint, u, nullptr, mediumMotionSpeed());
    m->unit.step = -m->unit.step;
    MotionSpeedValues values = speeds(false);
    EXPECT_DOUBLE_EQ(values.lowest, 1);
    EXPECT_DOUBLE_EQ(values.highest, 1);
}

TEST_F(MotionControllerTest, TargetsAreTheShownDefinedObjectsInListOrder) {
    GObj* first = freePointInSketch(10, 10);
    GObj* second = freePointInSketch(20, 20);
    GObj* hidden = freePointInSketch(30, 30);
    for (GObj* p : {first, second, hidden}) started(motion_kind::Wander, p, nullptr, mediumMotionSpeed());
    hidden->hidden = 1;
    const std::vector<GObj*> targets = getMotionTargets();
    // New motions go first in the list.
    EXPECT_EQ(targets, (std::vector<GObj*>{second, first}));
}

TEST_F(MotionControllerTest, StoppingEverywhereStopsEverySketchAndKeepsTheCurrentOne) {
    Sketch* other = newSketch(nullptr);
    {
        CurrentSketchScope scope(other);
        GObj* p = freePointInSketch(50, 50);
        started(motion_kind::Wander, p, nullptr, mediumMotionSpeed());
    }
    started(motion_kind::Wander, freePointInSketch(10, 10), nullptr, mediumMotionSpeed());
    ASSERT_EQ(actionsState().runningMotions, 2);

    stopMotionsEverywhere();
    EXPECT_EQ(actionsState().runningMotions, 0);
    EXPECT_EQ(sketchMotions(sketch).first, nullptr);
    EXPECT_EQ(sketchMotions(other).first, nullptr);
    EXPECT_EQ(actionsState().activeModes & (kActiveMotionsRunning | kActiveMotionsPaused), 0u);
    EXPECT_EQ(currentSketch(), sketch);
    unlinkTask(&other->heartbeat);
    forgetSketchMotions(other);
    freeSketch(other);
}

}  // namespace
}  // namespace trellion
