/*
 * Turns an arrow key press into a tracked translate drag of the front sketch's selection, carried
 * on by a timed task. nudgeSelection plans and begins the drag, takes the first step and adds the
 * task; nudgeTick then waits for the heartbeat, reads the held arrows and either steps again or
 * ends the drag. Both work on the one NudgeTask in the interaction state, so a second nudge can't
 * start while one runs, and endNudge can stop it from outside.
 */
#include "interact/keyboard/nudge.h"

#include <vector>

#include "core/alerts/alerts.h"
#include "core/alerts/status_prompt.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "interact/interact_state.h"
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr std::int32_t kTranslateUndoName = 22;
constexpr std::int32_t kFirstStepsApartMs = 300;
constexpr int kStepsKeptApart = 2;
// How often the task looks whether the heartbeat has applied a step.
constexpr std::int32_t kPollHeartbeatMs = 5;

NudgeTask& nudge() {
    return interactState().keys.nudge;
}

std::vector<GObj*> selectionOf(const Sketch* sketch) {
    std::vector<GObj*> objects;
    // The chain may end in null or in the kUnlinked marker, so both stop the walk.
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked; obj = obj->nextSelected) {
        objects.push_back(obj);
    }
    return objects;
}

// The offset is the running total since the drag began, not the last step: two steps right pass x
// = 1, then x = 2. Recording the tick count here is what lets nudgeTick see that the heartbeat has
// moved on.
void takeStep(NudgeTask& task, int dx, int dy) {
    task.offset.x += dx;
    task.offset.y += dy;
    trackDragTo(task.offset);
    setTrackedDragShift(false);
    ++task.stepsTaken;
    task.stepBegan = timeNow();
    task.tickAtStep = task.sketch->heartbeat.tickCount;
}

bool heldArrows(int* dx, int* dy) {
    *dx = 0;
    *dy = 0;
    auto held = interactServices().heldArrowKeys;
    return held != nullptr && held(dx, dy) && (*dx != 0 || *dy != 0);
}

std::int32_t nudgeTick(TaskRecord* record, std::int32_t) {
    auto& task = static_cast<NudgeTask&>(*record);
    if (!isTrackedDragActive()) {
        return 0;
    }
    if (task.sketch->heartbeat.tickCount == task.tickAtStep) {
        setTaskTiming(record, kPollHeartbeatMs, kPollHeartbeatMs);
        return 1;
    }
    // stepsTaken is already 1 after the key press, so the wait applies after steps 1 and 2, and
    // from step 3 on the heartbeat alone sets the pace. The held keys are read after this wait, so
    // a quick release ends the nudge with one step taken.
    if (task.stepsTaken <= kStepsKeptApart) {
        const TimeValue due = addMillisToTime(task.stepBegan, kFirstStepsApartMs);
        if (!deadlinePassed(due)) {
            setTaskTiming(record, kPollHeartbeatMs, kPollHeartbeatMs);
            return 1;
        }
    }
    int dx = 0;
    int dy = 0;
    if (!heldArrows(&dx, &dy)) {
        CurrentSketchScope scope(task.sketch);
        endTrackedDrag();
        task.sketch = nullptr;
        return 0;
    }
    CurrentSketchScope scope(task.sketch);
    takeStep(task, dx, dy);
    setTaskTiming(record, kPollHeartbeatMs, kPollHeartbeatMs);
    return 1;
}

}  // namespace

int nudgeSelection(int keyCode) {
    if (isNudging()) {
        // The key's repeats while it is held: the running nudge follows it.
        return 1;
    }
    if (!memoryReserveReady()) {
        return 0;
    }
    Sketch* sketch = frontSketch();
    if (sketch == nullptr || sketch->firstSelected == nullptr) {
        return 0;
    }
    CurrentSketchScope scope(sketch);
    std::vector<GObj*> objects = selectionOf(sketch);
    DragPlan plan;
    if (!planDrag(kDragTranslate, objects.data(), static_cast<int>(objects.size()), plan)) {
        alertError(kResultCannotDrag, 0);
        return 0;
    }
    if (!beginTrackedDrag(kDragTranslate, std::move(plan), Point16{0, 0}, kTranslateUndoName)) {
        return 0;
    }
    clearStatusPrompt(0);
    static constexpr int kSteps[][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // Key codes 2 to 5 map to rows 0 to 3, so Up (4) gives {0, -1}. The caller must pass no other
    // code, since the index isn't checked.
    const int* step = kSteps[keyCode - 2];
    NudgeTask& task = nudge();
    task.sketch = sketch;
    task.offset = {};
    task.stepsTaken = 0;
    takeStep(task, step[0], step[1]);
    addTimedTask(&task, nudgeTick, kPollHeartbeatMs, kPollHeartbeatMs);
    return 1;
}

bool isNudging() {
    return nudge().active != 0;
}

void endNudge(Sketch* sketch) {
    NudgeTask& task = nudge();
    if (!task.active || (sketch != nullptr && task.sketch != sketch)) {
        return;
    }
    unlinkTask(&task);
    if (isTrackedDragActive() && task.sketch != nullptr) {
        CurrentSketchScope scope(task.sketch);
        endTrackedDrag();
    }
    task.sketch = nullptr;
}

}  // namespace trellion
