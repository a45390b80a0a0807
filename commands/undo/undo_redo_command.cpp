/*
 * Runs the Undo and Redo command. OnUndoRedo gives an open text editor the first claim; otherwise
 * it replays one record at once, and for the All variants leaves the rest to a timed task that
 * calls runStep. Both paths share the single run record in the commands state, whose sketch
 * pointer doubles as the flag that a run is under way.
 */
#include "commands/undo/undo_redo_command.h"

#include "commands/commands_state.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_menu_text.h"
#include "core/rect16.h"
#include "core/tasks/time_base.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
// Motions, paused motions and text editing go on.
constexpr std::int32_t kKeepModes = 2 | 4 | 8;

bool hasRecordToReplay(const Sketch* sketch, int direction) {
    // Direction 1 is undo here, the reverse of the redo bit in the command argument.
    return direction == 1 ? currentUndoRecord(sketch) != nullptr
                          : redoUndoRecord(sketch) != nullptr;
}

void stopRun() {
    UndoAllRun& run = commandsState().undo.run;
    unlinkTask(&run);
    run.sketch = nullptr;
}

// Milliseconds from now until `due` (0 when it has passed), rounded up.
std::int32_t millisUntil(TimeValue due) {
    const TimeValue now = timeNow();
    if (now >= due) {
        return 0;
    }
    const std::int64_t frequency = perfFrequency();
    // Rounding up keeps the task from waking early: at 10,000,000 ticks per second, 250,001 ticks
    // become 26 ms, not 25. Without a frequency the difference is taken as milliseconds.
    const TimeValue left =
        frequency > 0 ? ((due - now) * 1000 + frequency - 1) / frequency : due - now;
    return static_cast<std::int32_t>(left);
}

// One record; true when the run should go on with another.
bool stepOnce(UndoAllRun& run) {
    // A failed replay or an exhausted list ends the run before the deselection, so the selection
    // is cleared only between steps.
    if (replayUndoRecord(run.direction) != 0 || !hasRecordToReplay(run.sketch, run.direction)) {
        return false;
    }
    deselectAll();
    if (!(run.sketch->invalidRect == kEmptyRect16)) {
        if (auto redraw = modelServices().requestViewRedraw) {
            redraw(run.sketch, true);
        }
    }
    return true;
}

std::int32_t runStep(TaskRecord* task, std::int32_t) {
    auto& run = static_cast<UndoAllRun&>(*task);
    const auto interrupted = modelServices().checkUserInterrupt;
    if (run.sketch == nullptr || (interrupted && interrupted())) {
        run.sketch = nullptr;
        return 0;
    }
    // Taken before the replay, so the step's own time counts: after a 30 ms step about 20 ms
    // remain, after an 80 ms step none.
    const TimeValue started = timeNow();
    // The replay call takes no sketch, and another one may have become current since the run
    // began.
    CurrentSketchScope scope(run.sketch);
    if (!stepOnce(run)) {
        run.sketch = nullptr;
        return 0;
    }
    // The next step is due 50 ms after this one began.
    setTaskTiming(task, millisUntil(addMillisToTime(started, kUndoAllStepMs)), 0);
    return 1;
}
}  // namespace

void OnUndoRedo(std::int32_t argument) {
    Sketch* sketch = currentSketch();
    if (auto end = modelServices().endActiveModesExcept) {
        end(kKeepModes);
    }
    const int direction = (argument & kUndoRedoRedoBit) ? 0 : 1;
    if (MfsEditSession* edit = openTextEditor(sketch)) {
        swapMfsEditSnapshot(edit, direction);
        return;
    }
    // The run record is reused below, so it has to leave the task list before it can be added
    // again.
    stopRun();
    if (sketch == nullptr) {
        return;
    }
    UndoAllRun& run = commandsState().undo.run;
    // Set for a single step too, so undoAllRunning() answers true while that record is being
    // replayed.
    run.sketch = sketch;
    run.direction = direction;
    if (!(argument & kUndoRedoAllBit)) {
        replayUndoRecord(direction);
        run.sketch = nullptr;
        return;
    }
    const TimeValue started = timeNow();
    if (!stepOnce(run)) {
        run.sketch = nullptr;
        return;
    }
    addTimedTask(&run, runStep, millisUntil(addMillisToTime(started, kUndoAllStepMs)), 0);
}

MfsEditSession* openTextEditor(const Sketch* sketch) {
    // A null sketch is accepted; OnUndoRedo relies on this, as it asks before its own null check.
    return sketch != nullptr && sketch->activeTextEdit != nullptr ? sketch->activeTextEdit->editor
                                                                  : nullptr;
}

bool undoAllRunning() {
    return commandsState().undo.run.sketch != nullptr;
}

void interruptUndoAll() {
    stopRun();
}

}  // namespace trellion
