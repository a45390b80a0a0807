// The record of the one current custom tool: the tool the Script View shows
// and its step buttons apply, and what it is doing.
#pragma once

#include <cstdint>
#include <string>

namespace trellion {

struct DocumentRecord;
struct Sketch;

// What the current tool is doing.
inline constexpr int kToolMatchingByClicks = 0;
inline constexpr int kToolStepping = 1;
inline constexpr int kToolIdle = 2;

struct ScriptToolState {
    Sketch* currentTool = nullptr;
    // None for a tool of the tool folder.
    DocumentRecord* currentToolDocument = nullptr;
    int toolViewState = kToolIdle;
    // Matching by clicks: the given asked for. Idle: the first given the
    // selection does not satisfy, the given count when all are, -1 when it
    // holds more than the givens take. -1 after a change of tool.
    int toolViewMarker = -1;
    bool canConstructGiven = false;
    int firstStepRow = 0;
    int scriptRowCount = 0;
    int rowWidth = 0;
    bool toolFolderWarned = false;
    std::u16string title;
    std::u16string comment;
};

}  // namespace trellion
