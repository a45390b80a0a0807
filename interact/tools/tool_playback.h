// Applying the current tool to the selection one step at a time (Next
// Step) or all at once (All Steps), each step undoable, and ending it.
#pragma once

namespace trellion {

struct Sketch;

bool toolPlaybackRunning();
// The sketch being stepped, or null.
Sketch* toolPlaybackTarget();

// Ends the playback: with `finish` the intermediate objects are hidden in
// one undo record, with `reselect` the objects made are selected, with
// `rederive` derivatives are derived again.
void endToolPlayback(bool finish, bool reselect, bool rederive);

// Before the selection is deleted: while stepping, asks whether to stop
// (No: false, nothing changes; Yes: the playback ends with its results
// finished). Outside stepping, true.
bool confirmStopToolPlayback();

}  // namespace trellion
