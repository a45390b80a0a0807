/*
 * Checks the periodic task that each sketch uses for running motions and fading traces.
 * startSketchHeartbeat queues the task, adaptHeartbeatDelay runs it once its deadline has passed,
 * and each run raises tickCount and sets the next deadline 33 ms ahead, plus an extra delay for
 * background sketches. Time comes from a manual clock, so the deadlines are exact.
 */
#include "model/sketch/sketch_heartbeat.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/tasks/task_list.h"
#include "model/sketch/current_sketch.h"
#include "model/model_services.h"
#include "model/sketch/sketch.h"
#include "model_test_support.h"
#include "support/manual_clock.h"

namespace trellion {
namespace {

using testing::ManualClock;
using testing::SketchTest;

// Leaves the sketch in the background with no current sketch set, which makes it subject to the
// extra delay unless a test activates it.
class HeartbeatTest : public SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        clock = std::make_unique<ManualClock>();
        setCurrentSketch(nullptr);
        // A running motion keeps the heartbeat in the task list.
        modelServices().runMotionTick = [](Sketch*) { return 1; };
    }
    void TearDown() override {
        // The heartbeat lives inside the sketch, so it has to leave the task list before the base
        // class tears the sketch down.
        unlinkTask(&sketch->heartbeat);
        clock.reset();
        SketchTest::TearDown();
    }
    // Advances the clock and runs one pass; whether the heartbeat ran.
    bool passAfter(int ms) {
        // A pass does not report what it ran, so the tick count is compared before and after.
        const std::int32_t ticks = sketch->heartbeat.tickCount;
        clock->advance(ms);
        adaptHeartbeatDelay();
        return sketch->heartbeat.tickCount != ticks;
    }

    std::unique_ptr<ManualClock> clock;
};

TEST_F(HeartbeatTest, ArmsOnceAndRunsAtTheNextPass) {
    startSketchHeartbeat(sketch);
    startSketchHeartbeat(sketch);
    EXPECT_EQ(sketch->heartbeat.active, 1);
    // A deadline of 0 is already past, which is why the next pass runs the task without any time
    // going by.
    EXPECT_EQ(sketch->heartbeat.deadline, 0);
    EXPECT_TRUE(passAfter(0));
    EXPECT_EQ(sketch->heartbeat.tickCount, 1) << "armed twice, queued once";
    EXPECT_EQ(sketch->heartbeat.deadline, clock->now() + 33);
    // The deadline is exact: 32 ms is too early, and one more millisecond reaches 33.
    EXPECT_FALSE(passAfter(32));
    EXPECT_TRUE(passAfter(1));
    EXPECT_EQ(currentSketch(), nullptr) << "the previous current sketch is restored";
    EXPECT_EQ(sketchHeartbeat(nullptr, 1), 0) << "no task and no current sketch";
    setCurrentSketch(sketch);
    // With no task given, the heartbeat works on the current sketch, which makes this its third
    // tick.
    EXPECT_EQ(sketchHeartbeat(nullptr, 1), 1);
    EXPECT_EQ(sketch->heartbeat.tickCount, 3);
    setCurrentSketch(nullptr);
}

TEST_F(HeartbeatTest, LateRunsRaiseTheExtraDelayTo270AndQuietPassesLowerIt) {
    startSketchHeartbeat(sketch);
    std::vector<std::int32_t> delays;
    for (int i = 0; i < 11; ++i) {
        // The steps of 400 ms exceed even the longest interval, 33 + 270 = 303 ms, so each run is
        // late and adds 30 until the limit of 270.
        ASSERT_TRUE(passAfter(400));
        delays.push_back(heartbeatExtraDelay());
    }
    EXPECT_EQ(delays,
              (std::vector<std::int32_t>{30, 60, 90, 120, 150, 180, 210, 240, 270, 270, 270}));
    // A background sketch waits the extra delay between runs.
    EXPECT_EQ(sketch->heartbeat.deadline, clock->now() + 33 + 270);
    delays.clear();
    // These 19 passes cover 19 ms in all, far from the next deadline, so the task never runs. Each
    // pass takes 15 off: 255 after the first, 15 after the seventeenth, then 0, where it stays.
    for (int i = 0; i < 19; ++i) {
        passAfter(1);
        delays.push_back(heartbeatExtraDelay());
    }
    EXPECT_EQ(delays.front(), 255);
    EXPECT_EQ(delays[16], 15);
    EXPECT_EQ(delays[17], 0);
    EXPECT_EQ(delays[18], 0);
}

TEST_F(HeartbeatTest, FrontSketchAndSwitchedOffThrottleTickEvery33ms) {
    startSketchHeartbeat(sketch);
    for (int i = 0; i < 4; ++i) {
        passAfter(400);
    }
    ASSERT_EQ(heartbeatExtraDelay(), 120);
    // The extra delay is still in force at this point, but with the preference off it no longer
    // enters the deadline.
    globalPreferences().slowBackgroundSketches = 0;
    passAfter(400);
    EXPECT_EQ(sketch->heartbeat.deadline, clock->now() + 33);
    globalPreferences().slowBackgroundSketches = 1;
    // activateFrontSketch takes no argument and works on the current sketch, so the sketch is made
    // current just for the call.
    setCurrentSketch(sketch);
    activateFrontSketch();
    setCurrentSketch(nullptr);
    EXPECT_EQ(sketch->heartbeat.deadline, 0) << "activation runs it at the next pass";
    passAfter(0);
    EXPECT_EQ(sketch->heartbeat.deadline, clock->now() + 33);
}

TEST_F(HeartbeatTest, TracesFadeBySetting) {
    // Static so that the lambda can reach it without a capture. It points at the local vector only
    // while this test runs.
    static std::vector<std::int32_t>* fadedAt = nullptr;
    std::vector<std::int32_t> faded;
    fadedAt = &faded;
    modelServices().fadeTraces = [](Sketch* s) { fadedAt->push_back(s->heartbeat.tickCount); };
    sketch->traceBounds = Rect16{0, 0, 10, 10};
    struct Case {
        std::int32_t setting;
        std::vector<std::int32_t> ticks;
    };
    // A higher setting fades more often: 16 on every second tick, 1 on every ninth, and 0 not at
    // all. The first tick fades at once for any setting other than 0.
    const Case cases[] = {{16, {1, 3, 5, 7, 9}}, {1, {1, 10}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        faded.clear();
        sketch->prefs.traceFade = c.setting;
        // Count and countdown are reset so that each case starts at tick 1, whatever the previous
        // case left behind.
        sketch->heartbeat.tickCount = 0;
        sketch->heartbeat.traceFadeCountdown = 0;
        startSketchHeartbeat(sketch);
        for (int i = 0; i < 10; ++i) {
            // A step of 33 ms meets each deadline exactly, so ten passes give ten ticks and none
            // of them is late.
            passAfter(33);
        }
        EXPECT_EQ(faded, c.ticks);
        unlinkTask(&sketch->heartbeat);
    }
}

TEST_F(HeartbeatTest, LeavesTheTaskListWhenNothingIsActive) {
    // Without the motion hook and with no traces, nothing needs the heartbeat, so it runs once and
    // then removes itself.
    modelServices().runMotionTick = nullptr;
    startSketchHeartbeat(sketch);
    EXPECT_TRUE(passAfter(0));
    EXPECT_EQ(sketch->heartbeat.active, 0);
    // Both parts are set for the second half: an area with traces and a fade setting other than 0.
    sketch->traceBounds = Rect16{0, 0, 1, 1};
    sketch->prefs.traceFade = 4;
    startSketchHeartbeat(sketch);
    passAfter(0);
    EXPECT_EQ(sketch->heartbeat.active, 1) << "fading traces keep it running";
}

TEST_F(HeartbeatTest, StoppingActivityUnlinksTheHeartbeat) {
    static Sketch* motionsStopped = nullptr;
    modelServices().stopAllMotions = [](Sketch* s) { motionsStopped = s; };
    startSketchHeartbeat(sketch);
    stopSketchActivity(sketch);
    EXPECT_EQ(sketch->heartbeat.active, 0);
    EXPECT_EQ(motionsStopped, sketch);
    // 100 ms would be well past the deadline if the task were still queued.
    EXPECT_FALSE(passAfter(100));
}

}  // namespace
}  // namespace trellion
