#include "draw/shapes/geometric_kinds/object_shapes.h"
#include "draw/shapes/gobj_draw_scope.h"

namespace trellion {

namespace {

QRectF circleBox(PointD centre, double radius) {
    return rectFromCorners(centre.x - radius, centre.y - radius, centre.x + radius,
                           centre.y + radius);
}

// The arc at a radial offset; a segment standing in for an arc draws itself
// at offset 0 and a parallel pair otherwise.
void drawArcCurve(double offset, const ArcShape& arc, const QPen& pen, GObjDrawScope* scope) {
    if (!arc.proper) {
        if (offset == 0) {
            drawClippedLine(arc.ends[0], arc.ends[1], &scope->shapes, pen);
        } else {
            drawOffsetLinePair(&scope->shapes, offset, pen, arc.ends[0], arc.ends[1]);
        }
        return;
    }
    const double r = arc.radius + offset;
    if (r > 0) {
        drawArcByAngles(&scope->shapes, pen, circleBox(arc.centre, r), arc.start, arc.end);
    }
}

bool isSector(const GObj* obj) {
    return obj->genus == genus::ArcSector;
}

void fillArcInterior(const GObj* obj, const ArcShape& arc, const QBrush& brush,
                     GObjDrawScope* scope) {
    const QRectF box = circleBox(arc.centre, arc.radius);
    if (isSector(obj)) {
        fillPieByAngles(&scope->shapes, brush, box, arc.start, arc.end);
    } else {
        fillArcChordPath(&scope->shapes, brush, box, arc.start, arc.end);
    }
}

void outlineArcInterior(const GObj* obj, const ArcShape& arc, const QPen& pen,
                        GObjDrawScope* scope) {
    const QRectF box = circleBox(arc.centre, arc.radius);
    if (isSector(obj)) {
        drawPieByAngles(&scope->shapes, pen, box, arc.start, arc.end);
    } else {
        drawArcChordPath(&scope->shapes, pen, box, arc.start, arc.end);
    }
}

}  // namespace

void drawArcShape(DrawPort* port, const GObj* obj, const ArcShape& arc) {
    if (!stepPortDrawThrottle(port)) {
        return;
    }
    GObjDrawing drawing(port, obj);
    drawArcCurve(0, arc, makeObjectPen(port, obj), drawing.scope());
}

void drawArcHaloShape(DrawPort* port, const GObj* obj, const ArcShape& arc) {
    if (!stepPortDrawThrottle(port)) {
        return;
    }
    GObjDrawing drawing(port, obj);
    const QPen pen = makeSelectionOutlinePen(port, 1.0f);
    const int e = effectiveHighlightOffset(obj);
    drawArcCurve(-e, arc, pen, drawing.scope());
    drawArcCurve(e, arc, pen, drawing.scope());
}

void drawArcInteriorShape(DrawPort* port, const GObj* obj, const ArcShape& arc) {
    if (!stepPortDrawThrottle(port)) {
        return;
    }
    GObjDrawing drawing(port, obj);
    fillArcInterior(obj, arc, makeAreaGObjBrush(obj), drawing.scope());
    if (isDrawnHighlighted(obj)) {
        outlineArcInterior(obj, arc, makeHighlightOutlinePen(port), drawing.scope());
    }
}

void drawArcInteriorHaloShape(DrawPort* port, const GObj* obj, const ArcShape& arc) {
    if (!stepPortDrawThrottle(port)) {
        return;
    }
    GObjDrawing drawing(port, obj);
    setHatchOriginAt(drawing.scope(), arc.centre.x, arc.centre.y);
    fillArcInterior(obj, arc, makeAreaGObjSelectionBrush(port), drawing.scope());
}

}  // namespace trellion
