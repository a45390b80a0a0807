/*
 * Keeps one shared undo state; a reset unlinks the run's task before overwriting it.
 */
#include "commands/undo_state.h"

namespace trellion {

UndoState& undoState() {
    static UndoState state;
    return state;
}

void resetUndoState() {
    UndoState& state = undoState();
    unlinkTask(&state.run);
    state = UndoState{};
}

}  // namespace trellion
