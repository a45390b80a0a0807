// The sketch's button-timer list: presentations that wait for a pause or an
// elapsed time, and sound buttons whose player plays. The heartbeat works
// through it on every tick.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;
struct Sketch;

// Due `tenths` of a second from now (0: now), at the end of the list of the
// current sketch; arms the heartbeat.
void scheduleButton(GObj* button, std::int32_t tenths);
void unscheduleButton(GObj* button);
bool isButtonScheduled(const GObj* button);

// The heartbeat step: acts on the first due entry and scans again from the
// head after each action. Whether the list still holds entries.
int runButtonTimers(Sketch* sketch);

}  // namespace trellion
