// Polling the user during long engine work: whether a click or a key asks
// to stop it, and which arrow keys are held. Qt offers no look into the
// event queue, so the waiting events are run with the program's input held
// (shell/app/engine_loop/held_input.h): what asks to stop is taken, the rest
// waits for the work to end.
#pragma once

namespace trellion {

inline constexpr int kInterruptKey = 1;
inline constexpr int kInterruptLeftButton = 2;
inline constexpr int kInterruptEscape = 4;

// True when a waiting event of the kinds in `flags` was found and taken. A
// press is followed by its release, which is taken too; the wait for it ends
// when the program loses the focus (the release then goes elsewhere). An
// auto-repeated key press is taken without counting under kInterruptKey.
bool checkUserInterrupt(int flags);

// True when Escape was pressed since the last look: every waiting Escape
// press is taken, every other input held.
bool takeWaitingEscape();

// The held arrows as steps (-1, 0, +1; both keys of a pair cancel), and
// every waiting key event taken. True when any arrow is held.
bool readArrowKeyStep(int* dx, int* dy);

// The held arrows as steps, as the key events delivered so far left them;
// nothing waiting is taken. True when any arrow is held.
bool heldArrowKeys(int* dx, int* dy);

// Watches which arrow keys are held; made by the application at start-up.
void startKeyStateWatch();
void stopKeyStateWatch();

}  // namespace trellion
