// Applying the current tool to the selection one step at a time (Next
// Step) or all at once (All Steps), each step undoable, and ending it.
#pragma once

namespace trellion {

struct GObj;
struct Sketch;

bool toolPlaybackRunning();
// The sketch being stepped, or null.
Sketch* toolPlaybackTarget();
// The tool index of the next step, -1 when not stepping.
int toolPlaybackNextStep();

// Next Step (one step) or All Steps (to the last step, an error or Escape).
// Starts stepping when the selection satisfies every given; after the last
// step it pauses 300 ms, then ends the playback with its results.
void runToolPlayback(bool allSteps);

// Ends the playback: with `finish` the intermediate objects are hidden in
// one undo record, with `reselect` the objects made are selected, with
// `rederive` derivatives are derived again.
void endToolPlayback(bool finish, bool reselect, bool rederive);

// The object a step already made stands for in the target, or null (a
// pressed row of the Script View highlights it).
GObj* playbackStepObject(int toolIndex);

// What happened to an object the playback made or bound.
inline constexpr int kPlaybackObjectDestroyed = 0;
inline constexpr int kPlaybackEnds = 1;
inline constexpr int kPlaybackStepUndone = 2;
inline constexpr int kPlaybackStepRedone = 3;
void onToolPlaybackEvent(int event, GObj* obj);

// Before the selection is deleted: while stepping, asks whether to stop
// (No: false, nothing changes; Yes: the playback ends with its results
// finished). Outside stepping, true.
bool confirmStopToolPlayback();

// Routes the events of the playback's objects here.
void installToolPlayback();

}  // namespace trellion
