// The undo layer's module state: the timed Undo All / Redo All run, the
// hook that tells whether an in-place text edit is open and what the
// construction programs ask of the layers around them. Reset in one place.
#pragma once

#include <cstdint>

#include "commands/construction_programs.h"
#include "core/task_list.h"

namespace trellion {

struct MfsEditSession;
struct Sketch;

// Undo All / Redo All: one step per 50 ms on the task list, so the event
// loop runs between steps and Escape can stop it.
struct UndoAllRun : TaskRecord {
    Sketch* sketch = nullptr;
    std::int32_t direction = 1;  // 1 undo, 0 redo
};

struct UndoState {
    UndoAllRun run;
    // The in-place text edit under way in the current sketch, or null; the
    // text-editing layer fills it.
    MfsEditSession* (*activeTextEdit)() = nullptr;
    ConstructionProgramServices programs{};
};

UndoState& undoState();
// Stops a run under way and forgets the hooks.
void resetUndoState();

}  // namespace trellion
