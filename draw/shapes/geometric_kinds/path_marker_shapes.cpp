/*
 * Draws the marks on a path as a row of crossbars or chevrons, stepped along the path direction
 * around the anchor. The length of the direction vector sets both mark size and spacing. The halo
 * tints and outlines the marker's four-point outline, then runs the normal draw over it.
 */
#include <QPainterPath>

#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/shapes/geometric_kinds/object_shapes.h"
#include "draw/shapes/gobj_draw_scope.h"

namespace trellion {

namespace {

void drawCrossbars(GdiplusModeScope* shapes, const QPen& pen, int count, QPointF p, QPointF step,
                   float a, float b) {
    for (int i = 0; i < count; ++i) {
        // The bar is the direction turned a quarter and 1.5 times as long: direction (8, 0) at
        // (100, 50) gives (100, 56) to (100, 44).
        const QPointF bar[2] = {QPointF(p.x() - 0.75 * b, p.y() + 0.75 * a),
                                QPointF(p.x() + 0.75 * b, p.y() - 0.75 * a)};
        drawLinesF(bar, 2, shapes, pen);
        p += step;
    }
}

}  // namespace

void drawPathMarkerShape(DrawPort* port, const GObj* obj, const PathMarkerShape& marker) {
    GObjDrawing drawing(port, obj);
    GdiplusModeScope* shapes = drawing.shapes();
    const QPen pen = makeObjectPen(port, obj);
    const auto a = static_cast<float>(marker.direction.x);
    const auto b = static_cast<float>(marker.direction.y);
    const bool wholeStep = marker.form == kHollowArrowMarker || marker.form == kSolidArrowMarker;
    const QPointF step = wholeStep ? QPointF(a, b) : QPointF(a / 2, b / 2);
    // Integer division: three crossbars start one step before the anchor and end one after it.
    QPointF p = QPointF(marker.anchor.x, marker.anchor.y) - (marker.count / 2) * step;
    if (marker.form == kCrossbarMarker) {
        drawCrossbars(shapes, pen, marker.count, p, step, a, b);
        return;
    }
    QBrush fill(Qt::NoBrush);
    if (wholeStep) {
        const ColorRef color =
            marker.form == kHollowArrowMarker ? port->backgroundColor : obj->color;
        fill = QBrush(colorFromArgb(colorRefToArgb(color, gobjFillOpacity(obj))));
    }
    // Moves the tip ahead so that a single chevron straddles the anchor: direction (8, 0) at (100,
    // 50) puts the tip at x 104 and the tails at x 96.
    p += QPointF(a / 2, b / 2);
    for (int i = 0; i < marker.count; ++i) {
        const QPointF chevron[3] = {QPointF(p.x() - a - b, p.y() + a - b), p,
                                    QPointF(p.x() + b - a, p.y() - a - b)};
        if (wholeStep) {
            fillPolygonF(chevron, 3, shapes, fill);
            drawPolygonF(chevron, 3, shapes, pen);
        } else {
            drawLinesF(chevron, 3, shapes, pen);
        }
        p += step;
    }
}

void drawPathMarkerHaloShape(DrawPort* port, const GObj* obj, const PathMarkerShape& marker,
                             ColorRef tickMarkHighlight) {
    {
        GObjDrawing drawing(port, obj);
        const std::uint32_t opaque = opaqueArgb(tickMarkHighlight);
        fillPolygonS(marker.outline, 4, drawing.shapes(),
                     QBrush(colorFromArgb(0x3F000000u | (opaque & 0x00FFFFFFu))));
        drawPolygonS(marker.outline, 4, drawing.shapes(),
                     createDashedPen(opaque, kSolidLine, 0.5f));
    }
    // Drawn last so the tint stays beneath the marks, and outside the block because this call
    // opens its own scope.
    drawPathMarkerShape(port, obj, marker);
}

}  // namespace trellion
