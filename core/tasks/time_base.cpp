/*
 * Reads a steady or substituted clock and turns millisecond delays into deadlines in that clock's
 * units. Each public time operation first settles the mode through initPerfFrequency, and the
 * result holds until setTimeSource clears it.
 */
#include "core/tasks/time_base.h"

#include <chrono>
#include <utility>

namespace trellion {
namespace {

using SteadyClock = std::chrono::steady_clock;

TimeMode mode = kTimeModeUnknown;
std::int64_t frequency = 0;
ClockReader testReader;
std::int64_t testFrequency = 0;

std::int64_t steadyClockFrequency() {
    return SteadyClock::period::den / SteadyClock::period::num;
}

TimeValue readClock() {
    if (testReader) {
        return testReader();
    }
    return SteadyClock::now().time_since_epoch().count();
}

}  // namespace

void initPerfFrequency() {
    if (mode != kTimeModeUnknown) {
        return;
    }
    frequency = testReader ? testFrequency : steadyClockFrequency();
    mode = frequency > 0 ? kTimeModeCounter : kTimeModeTickCount;
}

TimeMode timeMode() {
    initPerfFrequency();
    return mode;
}

std::int64_t perfFrequency() {
    initPerfFrequency();
    return frequency;
}

TimeValue timeNow() {
    initPerfFrequency();
    return readClock();
}

TimeValue addMillisToTime(TimeValue time, std::int32_t ms) {
    initPerfFrequency();
    if (mode == kTimeModeTickCount) {
        return time + ms;
    }
    // Widened to 64 bits before multiplying, so large delays do not overflow 32 bits. At 32768
    // ticks per second, 1 ms gives 33268 / 1000, so 33 ticks.
    return time + (static_cast<std::int64_t>(ms) * frequency + 500) / 1000;
}

TimeValue deadlineAfter(std::int32_t ms) {
    return addMillisToTime(timeNow(), ms);
}

bool deadlinePassed(TimeValue time) {
    return timeNow() >= time;
}

void setTimeSource(ClockReader reader, std::int64_t ticksPerSecond) {
    testReader = std::move(reader);
    // Tests the member, since the parameter has just been moved from.
    testFrequency = testReader ? ticksPerSecond : 0;
    // Deadlines computed before this point may be in other units and cannot be compared with later
    // times.
    mode = kTimeModeUnknown;
    frequency = 0;
}

}  // namespace trellion
