/*
 * Runs a fade of marked objects as a timed task, one phase per pass, with its state in the single
 * BlinkRun held by commandsState(). blinkObjects ends the previous run, marks the objects and
 * queues tick; tick draws a phase, moves phase by step and asks to be called again until phase
 * leaves 1 to 20. From there, or from finishBlink, end takes the task off the list, removes the
 * marks and calls done.
 */
#include "commands/edit/blink_objects.h"

#include <utility>

#include "commands/commands_state.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/render/view_redraw.h"
#include "draw/view_services.h"
#include "model/sketch/current_sketch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

constexpr int kFirstPhase = 1;
constexpr int kLastPhase = 20;

BlinkRun& run() {
    return commandsState().blink;
}

struct BlinkStart {
    int phase;
    int direction;
    int durationMs;
};

BlinkStart startOf(int style) {
    switch (style) {
        case blink_style::FromMiddleUp: return {10, 1, 500};
        case blink_style::FromMiddleDown: return {10, -1, 500};
        case blink_style::FadeIn: return {20, -1, 500};
        case blink_style::SlowFadeOut: return {1, 1, 1000};
        default: return {1, 1, 500};
    }
}

bool someViewShows(Sketch* sketch) {
    SketchServices* sketches = sketchServices();
    ShellServices* shell = shellServices();
    if (sketch == nullptr || sketches == nullptr || shell == nullptr) {
        return false;
    }
    DocumentRecord* document = sketches->documentOf(sketch);
    DrawPort* port = nullptr;
    return document != nullptr && shell->getActiveViewPort(document, &port);
}

void markBlinking(GObj* obj, bool on) {
    const std::uint8_t flags = gobjDrawFlags(obj);
    setGObjDrawFlags(obj, on ? static_cast<std::uint8_t>(flags | kDrawBlinking)
                             : static_cast<std::uint8_t>(flags & ~kDrawBlinking));
}

void showPhase(BlinkRun& r) {
    drawingState().fadeLevel = r.phase;
    for (GObj* obj : r.objects) {
        invalidateGObj(obj);
    }
    requestViewRedraw(true);
}

// Clears running before done is called, so a finishBlink from inside done finds nothing to end.
// The fade level is back at 0 and the marks are off by then too.
void end(BlinkRun& r) {
    unlinkTask(&r);
    std::function<void()> done = std::move(r.done);
    r.done = nullptr;
    {
        CurrentSketchScope scope(r.sketch);
        drawingState().fadeLevel = 0;
        for (GObj* obj : r.objects) {
            markBlinking(obj, false);
            invalidateGObj(obj);
        }
        r.objects.clear();
        r.running = false;
        if (done) {
            done();
        }
        requestViewRedraw(true);
    }
    r.sketch = nullptr;
}

// One phase: show it, then choose the next from whether its redraw ended
// before the next phase was due. The last phase shows for its whole time;
// the pass after it ends the blink.
std::int32_t tick(TaskRecord* task, std::int32_t) {
    auto& r = static_cast<BlinkRun&>(*task);
    if (r.phase < kFirstPhase || r.phase > kLastPhase) {
        end(r);
        return 0;
    }
    {
        CurrentSketchScope scope(r.sketch);
        showPhase(r);
    }
    // Due times add up from the previous due time, not from now, so small delays do not
    // accumulate. Upward from phase 5 with step 1, a late pass makes the step 2 and the next phase
    // 7; passes on time bring the step back towards 1, one at a time.
    r.due = addMillisToTime(r.due, r.phaseMs);
    const bool late = deadlinePassed(r.due);
    if (late) {
        r.step += r.direction;
    } else if (r.step != r.direction) {
        r.step -= r.direction;
    }
    r.phase += r.step;
    // A late phase runs the next at once, counted from now.
    if (late) {
        r.due = timeNow();
    }
    task->deadline = late ? 0 : r.due;
    return 1;
}

}  // namespace

void blinkObjects(int style, const std::vector<GObj*>& objects, bool fast, std::function<void()> done) {
    finishBlink();
    BlinkRun& r = run();
    r.sketch = currentSketch();
    r.objects = objects;
    r.done = std::move(done);
    r.running = true;
    for (GObj* obj : r.objects) {
        markBlinking(obj, true);
    }
    // Ending through end() takes off the marks just set and still calls done, so a caller may rely
    // on done without a view.
    if (objects.empty() || !someViewShows(r.sketch)) {
        end(r);
        return;
    }
    const BlinkStart start = startOf(style);
    r.phase = start.phase;
    r.direction = start.direction;
    r.step = start.direction;
    // Twenty phases share the duration: 500 ms gives 25 ms each, or 12 when fast by integer
    // division; 1000 ms gives 50 or 25.
    r.phaseMs = start.durationMs / (kLastPhase - kFirstPhase + 1) / (fast ? 2 : 1);
    r.due = timeNow();
    addTimedTask(&r, tick, 0, 0);
}

void finishBlink() {
    if (run().running) {
        end(run());
    }
}

bool blinkRunning() {
    return run().running;
}

}  // namespace trellion
