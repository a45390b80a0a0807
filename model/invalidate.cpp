/*
 * Works out the screen area an object covers, its box united with its label's box, and adds it to
 * the current sketch's invalid rectangle. An undefined or unshown object adds nothing, and without
 * a current sketch nothing is recorded.
 */
#include "model/invalidate.h"

#include "model/current_sketch.h"
#include "model/geometry/rect16_ops.h"
#include "model/gobj.h"
#include "model/sketch.h"

namespace trellion {

namespace {
std::int16_t clampCoordinate(int value) {
    return static_cast<std::int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}
}  // namespace

bool gobjLabelRect(const GObj* obj, Rect16* out) {
    if (!obj->label.showLabel || obj->labelBox.width < 0) {
        return false;
    }
    // The label box is stored relative to the screen box's corner, so the sums are made in int and
    // clamped; narrowing them directly could wrap a label to the opposite side.
    const int left = obj->screenBox.left + obj->labelBox.offsetX;
    const int top = obj->screenBox.top + obj->labelBox.offsetY;
    *out = Rect16{clampCoordinate(left), clampCoordinate(top),
                  clampCoordinate(left + obj->labelBox.width),
                  clampCoordinate(top + obj->labelBox.height)};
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

void sketchInvalidateRect(const Rect16* rect) {
    Sketch* sketch = currentSketch();
    if (!sketch) {
        return;
    }
    if (!rect) {
        sketch->invalidRect = kEverythingRect;
        return;
    }
    unionRect(sketch->invalidRect, *rect);
}

void invalidateGObj(const GObj* obj) {
    Rect16 box = kEmptyRect16;
    unionGObjBounds(obj, box);
    // Still empty means the object contributed nothing.
    if (!rectIsEmpty(box)) {
        sketchInvalidateRect(box);
    }
}

}  // namespace trellion
