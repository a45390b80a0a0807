// The step arithmetic of the motion kinds, as tables of the numbers that
// give the system its motion.
#include <gtest/gtest.h>

#include <cmath>

#include "actions/motions/motion_kinds.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/parameter_motion.h"
#include "actions/motions/wander_push.h"
#include "core/math_constants.h"
#include "model/sketch/preferences.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using SpeedTest = testing::EngineTest;

TEST_F(SpeedTest, SpeedsAreMultiplesOfTheBaseSpeedClampedToItsRange) {
    globalPreferences().motionBaseSpeed = 2.0;
    EXPECT_DOUBLE_EQ(mediumMotionSpeed(), 6.0);
    EXPECT_DOUBLE_EQ(motionRate(kFastSpeed * 2.0), 5.0 / 3.0);
    struct Case {
        double current, value;
        bool relative;
        double expected;
    } cases[] = {
        {6.0, kFasterFactor, true, 6.0 * 1.2599210498949},
        {6.0, kSlowerFactor, true, 6.0 * 0.7937005259841},
        {6.0, 1e9, false, 30000 * 2.0},
        {6.0, 0, false, 0.00003 * 2.0},
        {0.00006, kSlowerFactor, true, 0.00003 * 2.0},
        {50000.0, kFasterFactor, true, 60000.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(changedSpeed(c.current, c.value, c.relative), c.expected) << c.value;
    }
    // Three steps faster double a speed.
    double speed = 6.0;
    for (int i = 0; i < 3; ++i) {
        speed = changedSpeed(speed, kFasterFactor, true);
    }
    EXPECT_NEAR(speed, 12.0, 1e-9);
}

TEST(StepArithmetic, BackAndForthTurnsAtMostFourTimesTheThirdByRemainder) {
    struct Case {
        double f, step;
        double expected;
        double stepAfter;
    } cases[] = {
        {11, 2, 9, -2},          // one turn at the top
        {-1, -2, 1, 2},          // one turn at the bottom
        {5, 2, 5, 2},            // inside: nothing
        {25, 30, 5, 30},         // 25 → -5 → 5: two turns
        {35, 40, 5, -40},        // 35 → -15 → 15, then the third turn: 15 → 5
        {105, 110, 5, 110},      // -85 → 85, third by remainder: 10 + 75 mod 20 = 25 → -5, then 5
    };
    for (const Case& c : cases) {
        double step = c.step;
        bool up = step > 0;
        double base = step;
        const double f = reflectIntoRange(c.f, 0, 10, &step, &up, &base);
        EXPECT_DOUBLE_EQ(f, c.expected) << c.f;
        EXPECT_DOUBLE_EQ(step, c.stepAfter) << c.f;
        EXPECT_DOUBLE_EQ(base, step) << c.f;
        EXPECT_GE(f, 0);
        EXPECT_LE(f, 10);
    }
}

TEST(StepArithmetic, AroundWrapsFiveRangeStepsThenByRemainder) {
    struct Case {
        double f;
        bool up;
        double expected;
    } cases[] = {
        {12, true, 2},       {-3, false, 7},     {55, true, 5},
        {57, true, 7},       {1003, true, 3},    {-997, false, 3},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(wrapIntoRange(c.f, 0, 10, c.up), c.expected, 1e-12) << c.f;
    }
}

TEST(StepArithmetic, WanderIsPushedBackNearTheEdges) {
    // Window 0..1000, speed 3: 10% outside pushes with full strength, 20%
    // inside not at all, between them in proportion.
    struct Case {
        double x, push;
    } cases[] = {
        {-100, 3}, {-500, 3}, {200, 0}, {500, 0}, {800, 0}, {1100, -3}, {50, 1.5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(wanderPush(c.x, 0, 1000, 3), c.push, 1e-12) << c.x;
    }
    EXPECT_EQ(wanderPush(5, 7, 7, 3), 0);
}

TEST(StepArithmetic, AngleFactorsBetweenDegreesAndRadians) {
    EXPECT_EQ(kRadiansPerDegree, 0.017453292519943334);
    EXPECT_EQ(kDegreesPerRadian, 57.295779513082195);
    EXPECT_NEAR(90 * kRadiansPerDegree * kDegreesPerRadian, 90, 1e-12);
}

}  // namespace
}  // namespace trellion
