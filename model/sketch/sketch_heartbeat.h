// Each sketch's periodic task. It drives motions, drags, trace fading, the
// text caret, button actions and balloons, and leaves the task list when
// none of them has more to do. A sketch that is not the front one may tick
// more slowly: every pass that finds a heartbeat late lengthens the extra
// delay by 30 ms (up to 270 ms), every other pass shortens it by 15 ms.
#pragma once

#include <cstdint>

namespace trellion {

struct Sketch;
struct TaskRecord;

inline constexpr std::int32_t kHeartbeatPeriodMs = 33;
inline constexpr std::int32_t kHeartbeatLatenessMs = 100;
inline constexpr std::int32_t kHeartbeatDelayStepUpMs = 30;
inline constexpr std::int32_t kHeartbeatDelayStepDownMs = 15;
inline constexpr std::int32_t kHeartbeatDelayCeilingMs = 250;

// Arms the heartbeat once; it first runs at the next pass.
void startSketchHeartbeat(Sketch* sketch);
// The task's callback: one tick of the owner sketch. Without a task it ticks
// the current sketch (which drives an instant motion to its end).
std::int32_t sketchHeartbeat(TaskRecord* task, std::int32_t runNow);
// One pass of the engine task list, then the extra delay follows whether a
// heartbeat found itself late. Returns whether tasks remain.
std::int32_t adaptHeartbeatDelay();
// Stops the sketch's sounds, pointer activity, motions and heartbeat.
void stopSketchActivity(Sketch* sketch);

std::int32_t heartbeatExtraDelay();
// Engine start-up and tests.
void resetHeartbeatDelay();

}  // namespace trellion
