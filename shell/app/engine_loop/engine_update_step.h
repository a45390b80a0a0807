// The engine update step: after every input event, from the idle pass and
// from timers inside modal loops. It keeps the Shift menu mode in step with
// the keyboard (but for while a menu is open), runs one pass of the engine task list (unless
// paused) and flushes the front sketch's invalid rectangle to its views.
#pragma once

#include <cstdint>

#include "core/tasks/time_base.h"

namespace trellion {

// Non-zero while engine tasks remain. A nested call returns 1 at once.
int syncEngineAfterInput(bool extentCheck);

// When the idle pass may sleep after a step that answered `result`: -1 stop
// (nothing to do), else the milliseconds until the next pass. While work
// remains the next pass comes after 1 ms; when only timed tasks wait, at the
// earliest deadline (`earliest`, valid when `timedHead`, which says that only
// timed tasks wait).
int idleWakeDelayMs(int result, bool timedHead, TimeValue earliest, TimeValue now);

}  // namespace trellion
