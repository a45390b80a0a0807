#include "actions/motions/stopped_motions.h"

#include <vector>

#include "actions/motions/motion_list.h"
#include "actions/motions/sketch_motions.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {

void noteMotionStartUndo(UndoRecord* before) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    SketchMotions& motions = sketchMotions(sketch);
    // Starts one upon another while motions run, with nothing recorded
    // between them, are taken back together; a start after another change,
    // or after every motion had ended, begins anew.
    if (!motions.startUndoKnown || motions.startUndoEnded ||
        motions.startUndoPosition + 1 != sketch->changeCount) {
        motions.startUndoBefore = before;
        motions.startUndoKnown = true;
        motions.startHold = TakeBackHold(sketch);
    }
    motions.startUndoEnded = false;
    motions.startUndoPosition = sketch->changeCount;
}

void noteMotionsEnded(SketchMotions& motions) {
    // Kept through the tick in which the last motion ended: a stop of that
    // tick's work still takes back the start (the tick holds the page).
    motions.startUndoEnded = true;
    motions.startHold.letGo();
}

void forgetMotionStartUndo(SketchMotions& motions) {
    motions.startUndoBefore = nullptr;
    motions.startUndoPosition = 0;
    motions.startUndoKnown = false;
    motions.startUndoEnded = false;
    motions.startHold.letGo();
}

void checkMotionStartUndo(Sketch* sketch) {
    // An undo below the newest start takes the starts out of reach for
    // good: a change made after it stands in their place.
    SketchMotions& motions = sketchMotions(sketch);
    if (motions.startUndoKnown && sketch->changeCount < motions.startUndoPosition) {
        forgetMotionStartUndo(motions);
    }
}

namespace {

std::vector<GObj*> selectionOf(const Sketch* sketch) {
    std::vector<GObj*> objects;
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked;
         obj = obj->nextSelected) {
        objects.push_back(obj);
    }
    return objects;
}

}  // namespace

bool stopMotionsOfStoppedWork(Sketch* sketch) {
    const ModelServices& services = modelServices();
    if (sketch == nullptr || services.changeWorkStopped == nullptr ||
        !services.changeWorkStopped()) {
        return false;
    }
    checkMotionStartUndo(sketch);
    const SketchMotions& motions = sketchMotions(sketch);
    const bool newest = motions.startUndoKnown && sketch->changeCount == motions.startUndoPosition;
    UndoRecord* const before = motions.startUndoBefore;
    CurrentSketchScope scope(sketch);
    stopMotions(0);
    if (newest && services.takeBackStoppedChange != nullptr) {
        // Taken back as though never pressed: the selection stays as it is,
        // where an Undo of the start would select what it moved.
        const std::vector<GObj*> selected = selectionOf(sketch);
        services.takeBackStoppedChange(sketch, before);
        if (selectionOf(sketch) != selected) {
            deselectAll();
            // The chain holds the latest first: select again from the earliest.
            for (auto obj = selected.rbegin(); obj != selected.rend(); ++obj) {
                selectGObj(*obj);
            }
        }
    }
    return true;
}

}  // namespace trellion
