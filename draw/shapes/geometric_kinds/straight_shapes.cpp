/*
 * Draws segments, rays and lines from two defining points. straightEndpoints pushes the open ends
 * out to the page rectangle through rayExitPoint, and both the normal draw and the halo use the
 * resulting pair. When printing with the arrowhead preference on, drawPrintedStraight marks the
 * open ends with arrowheads; otherwise the stroke is a plain clipped line.
 */
#include <cmath>

#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/geometric_kinds/object_shapes.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {

enum class StraightForm { Line, Ray, Segment };

// Segment is tested before ray, and whatever matches neither, an invalid genus included, counts as
// a line.
StraightForm straightFormOf(const GObj* obj) {
    if (isGenusId(obj->genus) && genusIsA(obj->genus, genus::Segment)) {
        return StraightForm::Segment;
    }
    if (isGenusId(obj->genus) && genusIsA(obj->genus, genus::Ray)) {
        return StraightForm::Ray;
    }
    return StraightForm::Line;
}

// Exit points lie exactly on an edge, so the bounds have to count as inside.
bool insideInclusive(const DeviceRect& rect, PointD p) {
    return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom;
}

void drawPrintedStraight(GdiplusModeScope* shapes, const GObj* obj, const QPen& pen, PointD near,
                         PointD far) {
    const StraightForm form = straightFormOf(obj);
    const double arrowLength = lineStyleMetric(obj->lineWidth).arrowLength;
    if (form == StraightForm::Segment) {
        drawLineWithArrowheads(pen, near, shapes, false, far, false, arrowLength);
        return;
    }
    PointD from = near;
    PointD to = far;
    if (!clipSegmentToRect(shapes->port->pageRect, &from, &to)) {
        return;
    }
    // A ray keeps its origin where it is.
    const bool line = form == StraightForm::Line;
    // Arrowheads go on the open ends: both for a line, only the far one for a ray.
    drawLineWithArrowheads(pen, line ? from : near, shapes, line, to, true, arrowLength);
}

}  // namespace

// Tries the side edge the ray heads for, then falls back to the top or bottom if the height there
// is out of range. In a 0 to 100 square, from (50, 50) towards (60, 80) at slope 3, x 100 gives y
// 200, so the bottom edge is used: y 100, x (100 + 100) / 3, about 66.7.
bool rayExitPoint(PointD from, PointD towards, double slope, const DeviceRect& rect, PointD* out) {
    if (from.x == towards.x && from.y == towards.y) {
        return false;
    }
    PointD exit{from.x, 0};
    if (from.x != towards.x) {
        exit.x = towards.x >= from.x ? rect.right : rect.left;
        exit.y = from.y + slope * (exit.x - from.x);
        if (exit.y < rect.top || exit.y > rect.bottom) {
            // A level ray outside the rectangle's rows never reaches the top
            // or bottom edge.
            if (slope == 0 || !std::isfinite(slope)) {
                return false;
            }
            exit.y = towards.y >= from.y ? rect.bottom : rect.top;
            const double intercept = from.y - slope * from.x;
            exit.x = (exit.y - intercept) / slope;
        }
    } else {
        exit.y = towards.y < from.y ? rect.top : rect.bottom;
    }
    *out = exit;
    // The point has been stored even when this yields false, so callers must go by the result.
    return insideInclusive(rect, exit);
}

void straightEndpoints(const GObj* obj, const DrawPort* port, const StraightShape& straight,
                       PointD* far, PointD* near) {
    const StraightForm form = straightFormOf(obj);
    *near = straight.first;
    *far = straight.second;
    if (form == StraightForm::Segment) {
        return;
    }
    PointD exit;
    // Without an exit on the page rectangle, the defining point stays as the end.
    if (rayExitPoint(straight.first, straight.second, straight.slope, port->pageRect, &exit)) {
        *far = exit;
    }
    // The slope is the same in both directions, so it serves the backward ray too.
    if (form == StraightForm::Line &&
        rayExitPoint(straight.second, straight.first, straight.slope, port->pageRect, &exit)) {
        *near = exit;
    }
}

void drawStraightShape(DrawPort* port, const GObj* obj, const StraightShape& straight) {
    GObjDrawing drawing(port, obj);
    PointD far;
    PointD near;
    straightEndpoints(obj, port, straight, &far, &near);
    const QPen pen = makeObjectPen(port, obj);
    if (drawingState().print.printing && globalPreferences().exportArrowheads != 0) {
        drawPrintedStraight(drawing.shapes(), obj, pen, near, far);
    } else {
        drawClippedLine(near, far, drawing.shapes(), pen);
    }
}

void drawStraightHaloShape(DrawPort* port, const GObj* obj, const StraightShape& straight) {
    GObjDrawing drawing(port, obj);
    PointD far;
    PointD near;
    straightEndpoints(obj, port, straight, &far, &near);
    drawOffsetLinePair(drawing.shapes(), effectiveHighlightOffset(obj),
                       makeSelectionOutlinePen(port, 1.0f), near, far);
}

}  // namespace trellion
