// Escape during the long work of a motion's tick stops the motions and takes
// their start back: what they moved goes back where it stood before the
// Animate or Move press, every dependant computed as it was then, and the
// start's undo step is gone. The starts are taken back only while their
// undo steps are the newest of the page; after a later change the motions
// just stop, what the stop left uncomputed drawn undefined.
#pragma once

namespace trellion {

struct Sketch;
struct SketchMotions;
struct UndoRecord;

// A start of motions on the current sketch pushed its undo step; `before`
// was the newest step before it.
void noteMotionStartUndo(UndoRecord* before);
// The sketch's motions are all gone: the next start begins anew.
void noteMotionsEnded(SketchMotions& motions);
// Their starts are out of reach.
void forgetMotionStartUndo(SketchMotions& motions);
// Before each tick of the sketch's motions: an undo that went below their
// starts leaves them nothing to take back.
void checkMotionStartUndo(Sketch* sketch);
// After a tick of the sketch's motions: when the user stopped the tick's
// work, the motions are stopped and their starts taken back. True then.
bool stopMotionsOfStoppedWork(Sketch* sketch);

}  // namespace trellion
