// Moving the selection with the arrow keys. A press takes one step at once
// and starts a task on the engine task list: each time the heartbeat has
// applied the last step it takes the next, in the direction of the arrows
// held then (so diagonals work); the first two steps are also 300 ms
// apart, so a short press moves one unit and a held key repeats. The whole
// nudge is one tracked drag and one undo record. Nothing waits in a loop.
#pragma once

namespace trellion {

struct Sketch;

// An arrow key (2 Left, 3 Right, 4 Up, 5 Down) without Shift. 1 when handled.
int nudgeSelection(int keyCode);
bool isNudging();
// Ends a running nudge (its drag ends and is recorded); with a sketch only
// the nudge in that sketch (null: any).
void endNudge(Sketch* sketch = nullptr);

}  // namespace trellion
