/*
 * Draws a point as a filled disc with an optional outline, and its selection halo as a separate
 * ring. Both draws ask the port's throttle first, so a skipped copy opens no scope, and both take
 * their size from the point style that the scope selected.
 */
#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/shapes/geometric_kinds/object_shapes.h"
#include "draw/shapes/gobj_draw_scope.h"

namespace trellion {

void drawPointShape(DrawPort* port, const GObj* obj, PointD location) {
    if (!stepPortDrawThrottle(port)) {
        return;
    }
    GObjDrawing drawing(port, obj);
    const PointStyleMetric& metric = pointStyleMetric(drawing.scope()->pointStyle);
    const bool highlighted = isDrawnHighlighted(obj);
    const ColorRef color = highlighted ? port->emphasisColor : obj->color;
    // A highlighted point ignores the object's opacity and any fade.
    const float alpha = highlighted ? 1.0f : gobjFillOpacity(obj);
    const double r = metric.radius;
    fillEllipseInBox(drawing.shapes(), QBrush(colorFromArgb(colorRefToArgb(color, alpha))),
                     location.x - r, location.y - r, location.x + r, location.y + r);
    if ((gobjDrawFlags(obj) & kDrawTrace) == 0 && metric.outlineWidth > 0) {
        drawEllipseAtPoint(drawing.scope(), r,
                           createDashedPen(colorRefToArgb(port->selectionFillColor, alpha),
                                           kSolidLine, metric.outlineWidth),
                           location);
    }
}

void drawPointHaloShape(DrawPort* port, const GObj* obj, PointD location) {
    if (!stepPortDrawThrottle(port)) {
        return;
    }
    GObjDrawing drawing(port, obj);
    const PointStyleMetric& metric = pointStyleMetric(drawing.scope()->pointStyle);
    // The pen straddles its circle, so half its width is added to leave a gap of 1.5: radius 3 and
    // halo width 2 give 5.5, inking 4.5 to 6.5.
    drawEllipseAtPoint(drawing.scope(), metric.radius + 1.5 + metric.haloWidth / 2,
                       makeSelectionOutlinePen(port, metric.haloWidth), location);
}

}  // namespace trellion
