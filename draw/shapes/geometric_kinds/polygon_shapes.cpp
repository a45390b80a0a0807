/*
 * Fills a polygon and strokes its edges on request, or hatches it as a selection halo. Each draw
 * steps the port's throttle before opening a scope, and the fill precedes the strokes so that the
 * edges stay on top.
 */
#include "draw/shapes/geometric_kinds/object_shapes.h"
#include "draw/shapes/gobj_draw_scope.h"

namespace trellion {

void drawPolygonShape(DrawPort* port, const GObj* obj, const PointD* vertices, int count) {
    if (!stepPortDrawThrottle(port)) {
        return;
    }
    GObjDrawing drawing(port, obj);
    fillPolygonD(vertices, count, drawing.shapes(), makeAreaGObjBrush(obj));
    if ((obj->frameFlags & kFramePerimeter) != 0) {
        drawPolygonD(vertices, count, drawing.shapes(), makeInteriorEdgePen(obj));
    }
    if (isDrawnHighlighted(obj)) {
        drawPolygonD(vertices, count, drawing.shapes(), makeHighlightOutlinePen(port));
    }
}

void drawPolygonHaloShape(DrawPort* port, const GObj* obj, const PointD* vertices, int count) {
    if (!stepPortDrawThrottle(port) || count < 1) {
        return;
    }
    GObjDrawing drawing(port, obj);
    // The origin must be set before the fill; the count check above makes vertex 0 readable.
    setHatchOriginAt(drawing.scope(), vertices[0].x, vertices[0].y);
    fillPolygonD(vertices, count, drawing.shapes(), makeAreaGObjSelectionBrush(port));
}

}  // namespace trellion
