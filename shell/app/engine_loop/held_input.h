// Input while the engine works. The engine works on the user-interface
// thread and lets events through in the middle of its work only through
// runEventsHoldingInput (its busy progress, its looks for an Escape or a
// click that stops it). Meanwhile input aimed at the program's windows
// reaches nothing: it waits, in the order it came, moves and enter and leave
// among it, and is handed over once the work has ended and every busy period
// is over. So nothing re-enters the engine in the middle of its work, and a
// drag made meanwhile is still a drag. Input aimed at a window the busy
// progress has disabled is dropped as that window would drop it: presses,
// double clicks, wheel turns, key presses and shortcuts, with the releases of
// what was dropped; its moves, and the releases of presses made before, go on
// waiting, so that a drag begun before the work ends at its release. Windows
// that take input during the work (the busy window, a modal box) get theirs
// at once; drag-and-drop onto the others is refused meanwhile.
#pragma once

#include <functional>

class QEvent;

namespace trellion {

// The name of the property that marks a window as taking input while the
// engine works (set to true on the busy window).
inline constexpr char kTakesInputDuringWork[] = "takesInputDuringWork";

// Runs the waiting events with the program's input held: `take` sees each
// input event aimed at the program first and takes it (true) or lets it be
// held. When `until` is given, waits for more events until it holds or the
// program loses the focus.
void runEventsHoldingInput(const std::function<bool(QEvent*)>& take, const std::function<bool()>& until = {});
// True while runEventsHoldingInput runs: the engine is in the middle of its
// work, and views show what they drew before it.
bool engineWorkRunsEvents();
// A busy period of the engine's work begins and ends: the input held during
// it waits until the last one ends.
void beginHeldInputPeriod();
void endHeldInputPeriod();
// True while the work has ended and input that waited for it is still to
// come, also between two of its events while it is handed over: the
// engine's timed work (the heartbeat steps a motion) waits for it, so that
// a click made during a step acts before the next one.
bool heldInputWaiting();
// Forgets the input that waits and any busy period left open, as a fresh
// program starts: a test that ends before the hand-over leaves nothing to
// hold the next one's input or its timed work.
void resetHeldInput();

}  // namespace trellion
