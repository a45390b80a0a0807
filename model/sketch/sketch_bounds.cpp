/*
 * Measures the current sketch's objects and turns the result into the used bounds stored on the
 * sketch. One walk over the object list gives the objects' union; the text being edited and the
 * trace area, cut to the window, are then added on top. The checking pass keeps the walk's result
 * with the state it was made under, so a later pass can reuse it and redo only the additions. A
 * current sketch must be set for all of this except the pick distance, which allows for none.
 */
#include "model/sketch/sketch_bounds.h"

#include "model/geometry/rect16_ops.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {
constexpr int kOversizedCells = 7;

bool oversizedSampler(const GObj* obj, const Rect16& box) {
    auto metric = modelServices().samplerCellMetric;
    if (obj->kind != kind::Sampler || !metric) {
        return false;
    }
    // With a cell metric of 10 the limit is 70: a box 71 wide or tall is oversized, one of exactly
    // 70 is not.
    const int limit = kOversizedCells * metric();
    return box.right - box.left > limit || box.bottom - box.top > limit;
}
}  // namespace

void boundsOfGObjs(bool selectedOnly, bool extentBoxes, bool clipOversized, Rect16* out) {
    *out = kEmptyRect16;
    // The list may end in null or in the kUnlinked marker, so either one stops the walk.
    for (GObj* obj = currentSketch()->firstObject; obj && obj != kUnlinked; obj = obj->next) {
        if (!obj->defined || obj->hidden != kShown || (selectedOnly && !isSelectedGObj(*obj))) {
            continue;
        }
        Rect16 box =
            extentBoxes && kindClass(obj->kind).usesExtentBox ? obj->extentBox : obj->screenBox;
        // The cut comes before the union, so one huge sampler cannot stretch the bounds; its label
        // is added uncut.
        if (clipOversized && oversizedSampler(obj, box)) {
            box = clipToWindow(box);
        }
        unionRect(*out, box);
        Rect16 label;
        if (gobjLabelRect(obj, &label)) {
            unionRect(*out, label);
        }
    }
}

void selectionBounds(Rect16* out, bool extentBoxes) {
    boundsOfGObjs(true, extentBoxes, true, out);
}

namespace {

// The objects' extent with the text being edited and the traces.
Rect16 usedAround(Sketch* sketch, Rect16 used) {
    Rect16 edit;
    auto editBox = modelServices().activeTextEditBox;
    if (editBox && editBox(sketch, &edit)) {
        unionRect(used, edit);
    }
    if (!rectIsEmpty(sketch->traceBounds)) {
        Rect16 traces;
        // traceArea reads the current sketch, not the parameter, so both must be the same sketch,
        // as they are in both callers.
        traceArea(&traces);
        unionRect(used, traces);
    }
    return used;
}

// Whether the kept extent may still hold: no change waits to be shown, none
// was shown since, and the boxes' frame of reference is the same.
bool keptExtentHolds(const Sketch* sketch, const KeptObjectExtent& kept, std::int32_t cells) {
    // The comparison with usedBounds notices when something else has set them, as sketchUsedBounds
    // does without touching the kept extent.
    return kept.known && rectIsEmpty(sketch->invalidRect) &&
           kept.shownChanges == sketch->shownChangeCounter &&
           kept.structure == sketch->structureCounter && kept.window == sketch->window &&
           kept.zoom == sketch->zoom && kept.cellMetric == cells && kept.used == sketch->usedBounds;
}

}  // namespace

void sketchUsedBounds(bool clipOversized) {
    Sketch* sketch = currentSketch();
    Rect16 objects;
    boundsOfGObjs(false, true, clipOversized, &objects);
    sketch->usedBounds = usedAround(sketch, objects);
}

void checkSketchExtentChanged() {
    Sketch* sketch = currentSketch();
    const Rect16 old = sketch->usedBounds;
    KeptObjectExtent& kept = sketch->keptExtent;
    auto metric = modelServices().samplerCellMetric;
    const std::int32_t cells = metric ? metric() : 0;
    // Walking every object at each pass is what a still drag would spend
    // its time on in a large sketch.
    if (!keptExtentHolds(sketch, kept, cells)) {
        // Only the objects' part is kept. The edit box and the traces can change without a walk,
        // so usedAround adds them afresh on each pass.
        boundsOfGObjs(false, true, true, &kept.objects);
        kept.known = true;
        kept.shownChanges = sketch->shownChangeCounter;
        kept.structure = sketch->structureCounter;
        kept.window = sketch->window;
        kept.zoom = sketch->zoom;
        kept.cellMetric = cells;
    }
    sketch->usedBounds = usedAround(sketch, kept.objects);
    kept.used = sketch->usedBounds;
    auto refresh = modelServices().scheduleDeferredRefresh;
    if (refresh && !(old == sketch->usedBounds)) {
        refresh(sketch);
    }
}

double pickDistanceInSketchUnits() {
    const Sketch* sketch = currentSketch();
    // No sketch, or a zoom of zero or less, counts as zoom 1. With magnetism 8 and zoom 2 the
    // distance is 4 sketch units.
    const double zoom = sketch && sketch->zoom > 0 ? sketch->zoom : 1.0;
    return globalPreferences().magnetism / zoom;
}

Rect16 clipToWindow(const Rect16& rect) {
    Rect16 clipped = rect;
    // The second argument is both input and result, so a copy is cut and the caller's rectangle
    // stays as it was.
    intersectRects(currentSketch()->window, clipped);
    return clipped;
}

void traceArea(Rect16* out) {
    *out = clipToWindow(currentSketch()->traceBounds);
}

}  // namespace trellion
