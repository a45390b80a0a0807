/*
 * Gathers the changed area of the current sketch into its invalidRect, which grows by union until
 * takeSketchInvalidRect empties it. Counters beside it tell kinds of change apart: changes to
 * still content, highlight changes, and takes that had something to show. Without a current
 * sketch, requests are dropped.
 */
#include "model/update/invalidate.h"
#include "model/update/overlay_invalidation.h"

#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

bool gobjLabelRect(const GObj* obj, Rect16* out) {
    if (!obj->label.showLabel || obj->labelBox.width < 0) {
        return false;
    }
    // Summed as int and clamped only at the end, so a label near the coordinate limit cannot wrap
    // to the other side.
    const int left = obj->screenBox.left + obj->labelBox.offsetX;
    const int top = obj->screenBox.top + obj->labelBox.offsetY;
    *out = Rect16{clampToInt16(left), clampToInt16(top), clampToInt16(left + obj->labelBox.width),
                  clampToInt16(top + obj->labelBox.height)};
    return true;
}

void unionGObjBounds(const GObj* obj, Rect16& rect) {
    if (!obj->defined || obj->hidden != kShown) {
        return;
    }
    unionRect(rect, obj->screenBox);
    Rect16 label;
    if (gobjLabelRect(obj, &label)) {
        unionRect(rect, label);
    }
}

namespace {

void growInvalidRect(const Rect16* rect, bool still) {
    Sketch* sketch = currentSketch();
    if (!sketch) {
        return;
    }
    // Counted before the null test, so invalidating everything through sketchInvalidateRect also
    // counts as a still change.
    if (still) {
        ++sketch->stillChangeCounter;
    }
    if (!rect) {
        sketch->invalidRect = kEverythingRect;
        return;
    }
    unionRect(sketch->invalidRect, *rect);
}

}  // namespace

void sketchInvalidateRect(const Rect16* rect) {
    growInvalidRect(rect, true);
}

void invalidateOverlayRect(const Rect16& rect) {
    growInvalidRect(&rect, false);
}

// Returns nothing, so a caller that needs the rectangle must read it first.
void takeSketchInvalidRect(Sketch* sketch) {
    if (!rectIsEmpty(sketch->invalidRect)) {
        ++sketch->shownChangeCounter;
    }
    sketch->invalidRect = kEmptyRect16;
}

// An undefined or hidden object adds nothing, so call this while the object is still shown if its
// old place must be redrawn.
void invalidateGObj(const GObj* obj) {
    Rect16 box = kEmptyRect16;
    unionGObjBounds(obj, box);
    if (!rectIsEmpty(box)) {
        growInvalidRect(&box, obj->motionState == 0);
    }
}

void invalidateGObjHighlight(const GObj* obj) {
    Rect16 box = kEmptyRect16;
    unionGObjBounds(obj, box);
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    // Raised even when the object has no visible bounds; the still counter stays as it was.
    ++sketch->highlightCounter;
    if (!rectIsEmpty(box)) {
        growInvalidRect(&box, false);
    }
}

}  // namespace trellion
