#include "draw/shapes/geometric_kinds/object_shapes.h"
#include "draw/shapes/gobj_draw_scope.h"

namespace trellion {

namespace {

void fillDisc(GObjDrawScope* scope, const QBrush& brush, const CircleShape& circle) {
    const double r = circle.radius;
    fillEllipseInBox(&scope->shapes, brush, circle.centre.x - r, circle.centre.y - r,
                     circle.centre.x + r, circle.centre.y + r);
}

}  // namespace

void drawCircleShape(DrawPort* port, const GObj* obj, const CircleShape& circle) {
    GObjDrawing drawing(port, obj);
    drawEllipseAtPoint(drawing.scope(), circle.radius, makeObjectPen(port, obj), circle.centre);
}

void drawCircleHaloShape(DrawPort* port, const GObj* obj, const CircleShape& circle) {
    if (!stepPortDrawThrottle(port)) {
        return;
    }
    GObjDrawing drawing(port, obj);
    const QPen pen = makeSelectionOutlinePen(port, 1.0f);
    const int d = effectiveHighlightOffset(obj);
    if (circle.radius > d) {
        drawEllipseAtPoint(drawing.scope(), circle.radius - d, pen, circle.centre);
    }
    drawEllipseAtPoint(drawing.scope(), circle.radius + d, pen, circle.centre);
}

void drawCircleInteriorShape(DrawPort* port, const GObj* obj, const CircleShape& circle) {
    if (!stepPortDrawThrottle(port)) {
        return;
    }
    GObjDrawing drawing(port, obj);
    fillDisc(drawing.scope(), makeAreaGObjBrush(obj), circle);
    if (isDrawnHighlighted(obj)) {
        drawEllipseAtPoint(drawing.scope(), circle.radius, makeHighlightOutlinePen(port),
                           circle.centre);
    }
}

void drawCircleInteriorHaloShape(DrawPort* port, const GObj* obj, const CircleShape& circle) {
    if (!stepPortDrawThrottle(port)) {
        return;
    }
    GObjDrawing drawing(port, obj);
    setHatchOriginAt(drawing.scope(), circle.centre.x, circle.centre.y);
    fillDisc(drawing.scope(), makeAreaGObjSelectionBrush(port), circle);
}

}  // namespace trellion
