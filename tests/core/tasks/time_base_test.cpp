/*
 * Checks the conversion of milliseconds to clock units and the deadlines built on it.
 * setTimeSource selects counter mode with a positive frequency and tick mode with 0, where one
 * unit is a millisecond.
 */
#include "core/tasks/time_base.h"

#include "support/engine_fixture.h"
#include "support/manual_clock.h"

namespace trellion {
namespace {

using TimeBaseTest = testing::EngineTest;

TEST_F(TimeBaseTest, AddMillisRoundsToTheNearestTickAndTruncatesTowardZero) {
    struct Case {
        std::int64_t frequency;  // 0: tick mode
        std::int32_t ms;
        TimeValue added;
    };
    // 33 ms at 3,579,545 Hz is 118,124.985 units. Adding a half and cutting the fraction gives
    // 118,125, but -118,124 for -33 ms, because cutting goes toward zero. The smallest 32-bit
    // value loses one unit in the same way.
    const Case cases[] = {
        {3'579'545, 33, 118'125},
        {3'579'545, -33, -118'124},
        {3'579'545, 0, 0},
        {1'000'000'000, 33, 33'000'000},
        {1'000'000'000, -2'147'483'647 - 1, -2'147'483'647'999'999},
        {0, 33, 33},
        {0, -33, -33},
    };
    for (const Case& c : cases) {
        setTimeSource([] { return TimeValue{5'000'000}; }, c.frequency);
        EXPECT_EQ(timeMode(), c.frequency > 0 ? kTimeModeCounter : kTimeModeTickCount);
        EXPECT_EQ(addMillisToTime(5'000'000, c.ms) - 5'000'000, c.added)
            << "frequency " << c.frequency << ", " << c.ms << " ms";
    }
}

TEST_F(TimeBaseTest, DeadlinePassesAtItsTimeNotBefore) {
    testing::ManualClock clock;
    const TimeValue deadline = deadlineAfter(33);
    EXPECT_EQ(deadline, clock.now() + 33);
    clock.advance(32);
    EXPECT_FALSE(deadlinePassed(deadline));
    clock.advance(1);
    EXPECT_TRUE(deadlinePassed(deadline));
    // Time 0 counts as already passed.
    EXPECT_TRUE(deadlinePassed(0));
}

TEST_F(TimeBaseTest, SteadyClockIsACounterThatNeverGoesBack) {
    EXPECT_EQ(timeMode(), kTimeModeCounter);
    EXPECT_GT(perfFrequency(), 0);
    const TimeValue first = timeNow();
    EXPECT_GE(timeNow(), first);
    EXPECT_TRUE(deadlinePassed(first));
}

}  // namespace
}  // namespace trellion
