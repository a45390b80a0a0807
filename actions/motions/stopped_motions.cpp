#include "actions/motions/stopped_motions.h"

#include "actions/motions/motion_list.h"
#include "actions/motions/sketch_motions.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

void noteMotionStartUndo(UndoRecord* before) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    SketchMotions& motions = sketchMotions(sketch);
    // Starts one upon another, with nothing recorded between them, are
    // taken back together; a start after another change begins the run anew.
    if (motions.startUndoTop == nullptr || motions.startUndoTop != before) {
        motions.startUndoBefore = before;
    }
    motions.startUndoTop = sketch->undoList[0];
}

void forgetMotionStartUndo(SketchMotions& motions) {
    motions.startUndoBefore = nullptr;
    motions.startUndoTop = nullptr;
}

bool stopMotionsOfStoppedWork(Sketch* sketch) {
    const ModelServices& services = modelServices();
    if (sketch == nullptr || services.changeWorkStopped == nullptr ||
        !services.changeWorkStopped()) {
        return false;
    }
    const SketchMotions& motions = sketchMotions(sketch);
    UndoRecord* const top = motions.startUndoTop;
    UndoRecord* const before = motions.startUndoBefore;
    CurrentSketchScope scope(sketch);
    stopMotions(0);
    if (top != nullptr && sketch->undoList[0] == top && services.takeBackStoppedChange != nullptr) {
        services.takeBackStoppedChange(sketch, before);
    }
    return true;
}

}  // namespace trellion
