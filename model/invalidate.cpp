#include "model/invalidate.h"

#include "model/current_sketch.h"
#include "model/geometry/rect16_ops.h"
#include "model/gobj.h"
#include "model/sketch.h"

namespace trellion {

void sketchInvalidateRect(const Rect16& rect) {
    if (Sketch* sketch = currentSketch()) {
        unionRect(sketch->invalidRect, rect);
    }
}

void invalidateGObj(const GObj* obj) {
    if (obj->defined && obj->hidden == kShown) {
        sketchInvalidateRect(obj->screenBox);
    }
}

}  // namespace trellion
