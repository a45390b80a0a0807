// What the motion controllers keep per sketch: their list, the walks of it
// under way, the paused flag, and the chain of objects a tick recomputes
// (drag marks). Kept by the actions layer, keyed by the sketch.
#pragma once

#include <cstdint>

#include "model/sketch/take_back_hold.h"

namespace trellion {

struct GObj;
struct MotionRec;
struct Sketch;
struct UndoRecord;

struct SketchMotions {
    MotionRec* first = nullptr;
    std::int32_t walkDepth = 0;
    bool deferredFree = false;
    bool paused = false;
    // Grows in every tick in which something moved or ended.
    std::uint32_t stepCount = 0;
    GObj* markChain = nullptr;
    bool marksCleared = true;
    bool marksStale = false;
    std::int32_t marksStructure = 0;
    std::int32_t walkGeneration = 0;
    // The undo steps of the starts of the running motions, while nothing
    // has undone them: the step before the first, and the undo position
    // after the newest (a record may be rewritten whole when the road that
    // made it ends, its place in the list kept).
    UndoRecord* startUndoBefore = nullptr;
    std::uint32_t startUndoPosition = 0;
    bool startUndoKnown = false;
    bool startUndoEnded = false;
    // While the starts run: their take-back brings back the Redo steps
    // their first step set aside.
    TakeBackHold startHold;
};

// The sketch's record, made on first use.
SketchMotions& sketchMotions(const Sketch* sketch);
// Forgets a sketch without motions (it is being freed).
void forgetSketchMotions(const Sketch* sketch);

}  // namespace trellion
