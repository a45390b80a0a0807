// The state of the tool palette, of the keyboard's long-running commands
// (nudging, stacking captions) and of the Text tool: part of the module
// record of pointer interaction.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/rect16.h"
#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"
#include "interact/toolbox/current_tool.h"
#include "interact/toolbox/tool_palette.h"
#include "model/objects/dpoint.h"
#include "model/update/overlay_listeners.h"

namespace trellion {

struct GObj;
struct Sketch;

struct ToolState {
    std::unique_ptr<ToolPalette> palette;
    Sketch* customTool = nullptr;
    std::int32_t changeCount = 0;
    LastCustomTool lastCustomTool;
};

// A nudge with the arrow keys: a task that takes one step each time the
// heartbeat has applied the last one (the first two steps also 300 ms
// apart) until no arrow key is held.
struct NudgeTask : TaskRecord {
    Sketch* sketch = nullptr;
    DPoint offset;
    int stepsTaken = 0;
    TimeValue stepBegan = 0;
    std::int32_t tickAtStep = 0;
};

// Captions gliding into a pile: a task that moves every object one step of
// the way each 0.5 / steps seconds.
struct StackedObject {
    GObj* object = nullptr;
    Rect16 start;
    Rect16 target;
};
struct StackTask : TaskRecord {
    Sketch* sketch = nullptr;
    std::vector<StackedObject> objects;
    int steps = 0;
    int step = 0;
};

// The Text tool's caption frame: the press's deadline in mode 6 and the
// frame's overlay in mode 7.
struct TextToolState {
    TimeValue frameDeadline = 0;
    OverlayListener frameOverlay;
    bool frameLinked = false;
};

struct KeyCommandState {
    NudgeTask nudge;
    StackTask stack;
};

}  // namespace trellion
