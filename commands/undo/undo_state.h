// The undo layer's part of the command system's state record: the timed
// Undo All / Redo All run and what the construction programs ask of the
// layers around them. It lives in CommandsState and is reset with it.
#pragma once

#include <cstdint>

#include "commands/constructions/construction_programs.h"
#include "core/tasks/task_list.h"

namespace trellion {

struct Sketch;

// Undo All / Redo All: one step per 50 ms on the task list, so the event
// loop runs between steps and Escape can stop it.
struct UndoAllRun : TaskRecord {
    Sketch* sketch = nullptr;
    std::int32_t direction = 1;  // 1 undo, 0 redo
};

struct UndoState {
    UndoAllRun run;
    ConstructionProgramServices programs{};
};

}  // namespace trellion
