// The Undo and Redo command (bit 0 of the argument: redo; bit 9: all). Undo
// All and Redo All are a timed task: one record per step, at most one step
// per 50 ms, so the views show every step and Escape stops the run.
#pragma once

#include <cstdint>

namespace trellion {

struct MfsEditSession;
struct Sketch;

inline constexpr std::int32_t kUndoAllStepMs = 50;

void OnUndoRedo(std::int32_t argument);
// The in-place text edit open in the sketch, or null: while one is open,
// Undo and Redo act on its text alone.
MfsEditSession* openTextEditor(const Sketch* sketch);
// Whether an Undo All / Redo All run is under way.
bool undoAllRunning();
// Escape while a run is under way: it stops before its next step.
void interruptUndoAll();

}  // namespace trellion
