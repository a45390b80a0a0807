// Polling the user during long engine work: whether a click or a key asks
// to stop it, and which arrow keys are held. Qt offers no look into the
// event queue, so the waiting events are delivered through a filter that
// takes the interrupting press (and later its release) and puts every other
// key and button event back in the queue in its order.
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
// press is taken, every other key and button event kept for later.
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
