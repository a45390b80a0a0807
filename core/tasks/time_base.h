// The engine's time base: 64-bit time values that every deadline in the engine
// uses. Values are counter ticks of a monotonic clock (counter mode) or
// milliseconds (tick mode); only differences and comparisons mean anything.
#pragma once

#include <cstdint>
#include <functional>

namespace trellion {

using TimeValue = std::int64_t;

enum TimeMode : std::int32_t {
    kTimeModeUnknown = 0,
    kTimeModeCounter = 1,
    kTimeModeTickCount = 2,
};

// Settles the mode once: counter mode when the clock reports a frequency,
// else tick mode. Every other time operation calls it on first use.
void initPerfFrequency();
TimeMode timeMode();
// Counter ticks per second (0 in tick mode).
std::int64_t perfFrequency();

TimeValue timeNow();
// Adds a signed number of milliseconds. Counter mode rounds to the nearest
// tick: (ms × frequency + 500) / 1000, truncated toward zero.
TimeValue addMillisToTime(TimeValue time, std::int32_t ms);
// The time `ms` milliseconds from now.
TimeValue deadlineAfter(std::int32_t ms);
// True when the current time is at or past `time`.
bool deadlinePassed(TimeValue time);

// Test seam: replaces the clock. With frequency > 0 the reader gives counter
// ticks at that frequency; with frequency 0 it gives milliseconds (tick mode).
// A null reader restores the steady clock. The mode is settled again on the
// next time operation.
using ClockReader = std::function<TimeValue()>;
void setTimeSource(ClockReader reader, std::int64_t frequency);

}  // namespace trellion
