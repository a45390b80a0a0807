// The blink that shows objects appearing or disappearing: the drawing of
// objects marked as blinking reads a phase from 1 to 20 (the fade level),
// stepped on the engine's task list, so the event loop keeps running while
// it lasts. A phase whose redraw ends after the next phase was due widens
// the step, so a slow display skips phases rather than lengthening the blink.
#pragma once

#include <functional>
#include <vector>

#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"

namespace trellion {

struct GObj;
struct Sketch;

namespace blink_style {
inline constexpr int FadeOut = 0;    // 1 upward in 0.5 s
inline constexpr int FromMiddleUp = 1;
inline constexpr int FromMiddleDown = 2;
inline constexpr int FadeIn = 3;     // 20 downward in 0.5 s
inline constexpr int SlowFadeOut = 4;  // 1 upward in 1 s
}  // namespace blink_style

struct BlinkRun : TaskRecord {
    Sketch* sketch = nullptr;
    std::vector<GObj*> objects;
    int phase = 0;
    int step = 0;
    int direction = 1;
    std::int32_t phaseMs = 25;
    TimeValue due = 0;
    std::function<void()> done;
    bool running = false;
};

// Starts a blink of the objects (of the current sketch) in the style; `done`
// runs once it has ended. A blink still running is ended first. With no view
// to show it the blink ends at once.
void blinkObjects(int style, const std::vector<GObj*>& objects, bool fast, std::function<void()> done = {});
// Ends the running blink now (its `done` runs); nothing when none runs.
void finishBlink();
bool blinkRunning();

}  // namespace trellion
