// The kinds on real objects: along a path, a unit point's swing, random
// jumps on a path, and parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "actions/motions/motion_speed.h"
#include "actions/motions/parameter_motion.h"
#include "compute/calculations/expression_object.h"
#include "compute/parameters/parameters.h"
#include "core/math_constants.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/kinds/geometric_kinds.h"
#include "model/sketch/preferences.h"
#include "model/transform/transform_extra.h"
#include "motion_fixture.h"

namespace trellion {
namespace {

using testing::MotionTest;
using testing::constructInSketch;
using testing::freePointInSketch;

class MotionKindsTest : public MotionTest {
  protected:
    // The result is checked with EXPECT because ASSERT returns without a value and would not
    // compile in a function that returns a pointer. A refused start therefore fails the test but
    // still hands back the pointer.
    MotionRec* started(std::int32_t kind, GObj* target, GObj* path, std::int32_t mode,
                       double speed) {
        MotionRec* m = newMotion(kind, target, path, mode, speed);
        EXPECT_EQ(startMotion(nullptr, m, nullptr), 0);
        return m;
    }
    // True while the sketch's motion list has a head; a motion that ends by itself leaves the
    // list, which is how a loop can wait for it.
    bool running() { return sketchMotions(sketch).first != nullptr; }
    double value(GObj* parameter) {
        double v = 0;
        EXPECT_TRUE(valueObjectValue(parameter, &v));
        return v;
    }
};

// The segment spans x from 100 to 130 and the step is 4, so the upper end falls between two steps
// and the lower end falls exactly on one. Both ways of turning are covered.
TEST_F(MotionKindsTest, OnASegmentAPointTurnsAtEachEnd) {
    GObj* a = freePointInSketch(100, 100);
    GObj* b = freePointInSketch(130, 100);
    GObj* segment = constructInSketch(constraint::Segment, {a, b});
    GObj* p = constructInSketch(constraint::PointOnPath, {segment});
    setPointLocation(nullptr, p, true, 120, 100);
    started(motion_kind::AlongPath, p, segment, kMotionBackAndForth, 4);
    // 120 → 124 → 128 → 132 turns to 128 → ... → 100 turns to 104.
    std::vector<double> xs;
    // Eleven ticks are just enough for both turns: 124, 128, 128 after reflection, then 124 down
    // to 100 at index 9, and 104 at index 10.
    for (int i = 0; i < 11; ++i) {
        tick();
        xs.push_back(at(p).x);
    }
    EXPECT_NEAR(xs[0], 124, 1e-9);
    EXPECT_NEAR(xs[1], 128, 1e-9);
    EXPECT_NEAR(xs[2], 128, 1e-9);  // 132 reflected at 130
    EXPECT_NEAR(xs[3], 124, 1e-9);
    EXPECT_NEAR(xs[9], 100, 1e-9);
    EXPECT_NEAR(xs[10], 104, 1e-9);
}

// The lap is about 628.3 long, so 89 steps of 7 cover 623 and the 90th has only about 5.3 left.
// That last step has to be cut short for the point to land on its start instead of passing it.
TEST_F(MotionKindsTest, OnceGoesRoundACircleAndEndsExactlyAtTheStart) {
    GObj* circle = circleThrough({200, 200}, {300, 200});
    GObj* p = constructInSketch(constraint::PointOnPath, {circle});
    setPointLocation(nullptr, p, true, 200, 300);
    const DPoint start = at(p);
    started(motion_kind::AlongPath, p, circle, kMotionOnce, 7);
    int ticks = 0;
    bool away = false;
    // The limit of 1000 ticks keeps a motion that never ends from hanging the test. The distance
    // check proves that the point really left, since one that ended at once would also be at its
    // start.
    while (running() && ticks < 1000) {
        tick();
        ++ticks;
        away = away || std::hypot(at(p).x - start.x, at(p).y - start.y) > 50;
    }
    EXPECT_TRUE(away);
    // One lap of 2π·100 at 7 a tick.
    EXPECT_EQ(ticks, static_cast<int>(std::ceil(kTwoPi * 100 / 7)));
    EXPECT_NEAR(at(p).x, start.x, 1e-9);
    EXPECT_NEAR(at(p).y, start.y, 1e-9);
}

// The bounds lie 75 either side of the starting unit, so 200 gives 125 to 275. The low bound does
// not go under 1, and the range keeps its width of 150: 60 would give -15 to 135 and becomes 1 to
// 151, while 76 just fits.
TEST_F(MotionKindsTest, UnitPointsSwingBetweenTheirBounds) {
    struct Case {
        double unit, low, high;
    } cases[] = {{60, 1, 151}, {200, 125, 275}, {76, 1, 151}, {80, 5, 155}};
    for (const Case& c : cases) {
        GObj* u = freePointInSketch(0, 0);
        newListWithCount(1, &u->constructionData, 1);
        setTransformExtraValue(u->constructionData, 0, c.unit);
        MotionRec* m = newMotion(motion_kind::UnitPoint, u, nullptr, kMotionAround, 10);
        EXPECT_EQ(m->unit.low, c.low) << c.unit;
        EXPECT_EQ(m->unit.high, c.high) << c.unit;
        double lowest = c.unit;
        double highest = c.unit;
        for (int i = 0; i < 100; ++i) {
            // The motion is never started, so it is in no sketch's list and no tick reaches it.
            // The loop calls its kind's step directly, and the block has to be discarded by hand
            // at the end.
            motionKindOps(m->kind).step(m);
            const double d = transformExtraValue(u->constructionData, 0);
            lowest = std::min(lowest, d);
            highest = std::max(highest, d);
        }
        EXPECT_GE(lowest, c.low);
        EXPECT_LE(highest, c.high);
        // With a step of 10 the swing must come within one step of the top, which shows that it
        // uses its range and does not merely stay inside it.
        EXPECT_GT(highest, c.high - 10);
        discardMotionBlock(m);
    }
}

TEST_F(MotionKindsTest, RandomOnAPathJumpsOnceASecondAtMediumAndEveryTickAtRate200) {
    GObj* circle = circleThrough({200, 200}, {300, 200});
    GObj* p = constructInSketch(constraint::PointOnPath, {circle});
    MotionRec* m = started(motion_kind::RandomOnPath, p, circle, kMotionAround, mediumMotionSpeed());
    int jumps = 0;
    DPoint last = at(p);
    // 91 ticks are 3003 ms, the first tick past three seconds; 90 would stop at 2970. Jumps are
    // counted as changes of place between ticks, so a tick adds one at most.
    for (int i = 0; i < 91; ++i) {  // 3 s of ticks
        tick();
        if (at(p) != last) {
            ++jumps;
            last = at(p);
        }
    }
    EXPECT_EQ(jumps, 3);
    // The new rate is given to the running motion and read back from the same record. At one jump
    // a second for medium speed, 200 means one every 5 ms, well under a tick, so each of the ten
    // ticks below must show a move.
    changeMotionSpeed(false, 200, false);
    EXPECT_DOUBLE_EQ(motionRate(m->path.speed), 200);
    jumps = 0;
    for (int i = 0; i < 10; ++i) {
        tick();
        if (at(p) != last) {
            ++jumps;
            last = at(p);
        }
    }
    EXPECT_EQ(jumps, 10);
}

// The mode and speed passed as 0 are not what the motion runs with: the parameter's own animation
// settings fill in the record, as the first checks show.
TEST_F(MotionKindsTest, ParametersRunContinuouslyInJumpsOrAtRandom) {
    GObj* t = newParameterFromValue(10);
    ASSERT_NE(t, nullptr);
    // Continuous, both ways over -100..100, 1 per second: 0.033 a tick.
    MotionRec* m = started(motion_kind::Parameter, t, nullptr, 0, 0);
    EXPECT_EQ(m->parameter.mode, kMotionBackAndForth);
    EXPECT_NEAR(m->parameter.step, 0.033, 1e-15);
    tick();
    EXPECT_NEAR(value(t), 10.033, 1e-9);
    stopMotions(0);

    // Discrete, as the parameter's own settings ask: 5 every 2 seconds, the
    // first jump at once.
    setParameterAnimation(t, {kParameterIncreasing, false, 0, 100, 5, 2, 1, true});
    m = started(motion_kind::Parameter, t, nullptr, 0, 0);
    EXPECT_FALSE(m->parameter.continuous);
    // Read after the start and before any tick, so the jump expected at once is seen to come from
    // the first tick and not from the start itself.
    const double v0 = value(t);
    tick();
    EXPECT_NEAR(value(t), v0 + 5, 1e-9);
    for (int i = 0; i < 60; ++i) {  // until 2013 ms: the next jump is due at 2033
        tick();
    }
    EXPECT_NEAR(value(t), v0 + 5, 1e-9);
    tick();
    EXPECT_NEAR(value(t), v0 + 10, 1e-9);
    stopMotions(0);

    // Random: every jump lands inside the range.
    m = newMotion(motion_kind::Parameter, t, nullptr, 0, 0);
    // The range is set between creating and starting the motion, which the started helper leaves
    // no room for. The parameter is still near 20 here, outside -3 to 3, so the first pass of the
    // loop also shows that a random motion jumps on its first tick.
    setupParameterMotion(true, 1, 1, m, -3, 3, false, kParameterRandom, t->genus);
    ASSERT_EQ(startMotion(nullptr, m, nullptr), 0);
    EXPECT_FALSE(m->parameter.continuous);
    for (int i = 0; i < 20; ++i) {
        tick();
        EXPECT_GE(value(t), -3);
        EXPECT_LE(value(t), 3);
    }
}

// At 30 degrees a second a tick adds 0.99. After the switch the motion's limits and step must be
// converted too: left alone, a step of 0.99 radians would be almost 57 degrees.
TEST_F(MotionKindsTest, AnAngleParameterKeepsPlaceAndSpeedAcrossAUnitSwitch) {
    DisplayUnits units = displayUnits();
    units.angleUnit = 1;
    setDisplayUnits(units);
    GObj* angle = newParameterFromValue(90);
    ASSERT_NE(angle, nullptr);
    angle->genus = genus::AngleParameter;
    MotionRec* m = newMotion(motion_kind::Parameter, angle, nullptr, 0, 0);
    setupParameterMotion(true, 1, 30, m, 0, 360, false, kParameterIncreasing, angle->genus);
    ASSERT_EQ(startMotion(nullptr, m, nullptr), 0);
    tick();
    EXPECT_NEAR(value(angle), 90.99, 1e-9);
    // The document turns to radians: the value is converted with it.
    units.angleUnit = 0;
    setDisplayUnits(units);
    // The test converts the value itself, to about 1.588 radians. The motion's own numbers are
    // checked only after the next tick, which must move the value by 0.99 degrees expressed in
    // radians, to about 1.605.
    setParameterValue(angle, 90.99 * kRadiansPerDegree, false);
    tick();
    EXPECT_NEAR(value(angle), (90.99 + 0.99) * kRadiansPerDegree, 1e-9);
    EXPECT_NEAR(m->parameter.high, 360 * kRadiansPerDegree, 1e-12);
    EXPECT_NEAR(m->parameter.step * kDegreesPerRadian, 0.99, 1e-12);
}

}  // namespace
}  // namespace trellion
