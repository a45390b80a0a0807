// The current custom tool: choosing it, its Script View title, comment and
// row counts, the marker that says which given the selection or the clicks
// reach, and the status line under the script.
#pragma once

#include <string>

#include "interact/tools/script_tool_state.h"

namespace trellion {

ScriptToolState& scriptToolState();
Sketch* currentScriptTool();

// Makes the tool (or none) current for the document: the old tool keeps
// the comment typed for it, a playback ends, the rows, comment and title
// are set and, idle, the marker follows the selection.
void setCurrentTool(DocumentRecord* document, Sketch* tool);

// "Script View" for no name, else "Name Script"; only for the current tool.
void updateScriptViewTitle(const char16_t* name, Sketch* tool);
// The comment a tool shows when it has none of its own.
std::u16string defaultToolComment(const DocumentRecord* document);
// Takes the comment shown into the current tool (the default one as none).
void storeToolComment();
// Reorders the givens and counts the rows again after a change to the tool.
void refreshScriptStepCounts(bool changed);
// The tool changed: its document is modified.
void markCurrentToolChanged();

// A click-matching run asks for a given (-1: it ended).
void onToolGivenMatched(int given, bool canConstruct);
// Idle: moves the marker to the first given the selection lacks.
void syncScriptViewWithSelection();

// The line under the script and whether the step buttons show.
std::u16string toolStatusText(bool* buttons);

}  // namespace trellion
