/*
 * Walks the current sketch's layer rings in ascending layer order and picks out the shown, defined
 * objects that are in motion or highlighted. The same walk serves both entry points: drawing
 * visits every match, while the trace query stops at the first match that leaves one. Drawing runs
 * under a temporarily widened sketch clip.
 */
#include "draw/render/changing_objects_drawing.h"

#include "core/rect16.h"
#include "model/geometry/rect16_ops.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_order.h"
#include "model/update/draw_pass.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

namespace {

bool changes(const GObj& obj) {
    return (obj.motionState != 0 || (obj.highlightBits & kHighlighted) != 0) &&
           obj.hidden == kShown && obj.defined;
}

void drawChanging(DrawContext* context, GObj* obj, DrawPortServices* port) {
    const KindClass& kc = kindClass(obj->kind);
    if (kc.draw) {
        kc.draw(context, obj);
    }
    auto paint = modelServices().paintLabel;
    if (obj->label.showLabel && paint && kc.hasSeparateLabel && kc.hasSeparateLabel(obj)) {
        paint(context, obj);
    }
    if (isSelectedGObj(*obj) && kc.drawSelection) {
        // Without port services the mark is still drawn, just outside a GDI scope.
        if (port) {
            port->beginGdiScope(context->port);
        }
        kc.drawSelection(context, obj);
        if (port) {
            port->endGdiScope(context->port);
        }
    }
}

// A false return from `visit` ends the whole walk, not just the current layer.
template <typename Visit>
void forEachChanging(const Sketch* sketch, Visit visit) {
    for (int layer = kFirstDrawnLayer; layer < kLayerCount; ++layer) {
        GObj* entry = sketch->layerRings[static_cast<std::size_t>(layer)];
        GObj* obj = entry;
        while (obj != nullptr) {
            if (changes(*obj) && !visit(obj)) {
                return;
            }
            // Rings are circular: a lone object links to itself and is visited once, and an empty
            // layer's null entry skips the loop.
            obj = obj->ringNext != entry ? obj->ringNext : nullptr;
        }
    }
}

}  // namespace

bool changingObjectTraced(const Sketch* sketch) {
    bool traced = false;
    forEachChanging(sketch, [&](GObj* obj) {
        traced = obj->traced != 0;
        return !traced;
    });
    return traced;
}

void drawChangingObjects(DrawContext* context, const Rect16& window) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    // Kinds that reach the pass's edge (lines, rays) reach the window's.
    const Rect16 savedClip = sketch->drawPassClip;
    sketch->drawPassClip = grownRect(window, boxMargin());
    DrawPortServices* port = drawPortServices();
    forEachChanging(sketch, [&](GObj* obj) {
        drawChanging(context, obj, port);
        return true;
    });
    // The clip is shared sketch state, so an early return added above must restore it too.
    sketch->drawPassClip = savedClip;
}

}  // namespace trellion
