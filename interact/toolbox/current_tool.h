// The one current tool of the process and the one road that changes it.
// Choosing a tool ends what the pointer was doing (balloons, a pending tool
// action, the text edit, the Marker's stroke, then the tracking), tells the
// command system, and prepares a construction tool's construction.
#pragma once

#include <cstdint>

#include "actions/active_mode_bits.h"

namespace trellion {

struct Sketch;

// The palette command of tool t is kFirstPaletteCommand + t.
inline constexpr int kFirstPaletteCommand = 34007;

// False when a construction tool's construction cannot be prepared (the
// default tool is then chosen).
bool chooseTool(int tool);
// Makes a custom tool sketch the tool in use (tool 16).
bool activateCustomTool(Sketch* toolSketch);
Sketch* currentCustomTool();
// Grows on every change to a tool other than the three arrows.
std::int32_t toolChangeCount();
// The drag mode of the current tool: 1 rotate, 2 dilate, else 0.
int arrowToolTransform();

// Select All follows the current tool: its genus filter and menu text.
struct SelectAllForm {
    int genus = 1;
    int text = 0;  // item of string group 1
};
SelectAllForm selectAllForTool(int tool);

// The last listed custom tool chosen (the Custom Tool button reuses it).
struct LastCustomTool {
    void* list = nullptr;
    int index = -1;
    // The tool held through the entry: the hold is let go of by the tool,
    // which may outlive its document (and so its list).
    Sketch* tool = nullptr;
};
void setLastCustomTool(LastCustomTool last);
LastCustomTool lastCustomTool();

}  // namespace trellion
