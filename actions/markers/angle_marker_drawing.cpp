/*
 * Draws a laid-out marker as nested rings around its vertex: arcs or, for a right angle, squares.
 * The normal, selected and print entries differ in the colour and placement they hand to one
 * shared routine. That routine relies on the layout having ordered the two angles clockwise, so
 * the sign of the sweep matters just for the arrow.
 */
#include "actions/markers/angle_marker_drawing.h"

#include <cmath>

#include "actions/markers/angle_marker_kind.h"
#include "draw/shapes/geometric_kinds/angle_marker_shapes.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "model/update/draw_port_interface.h"
#include "model/update/output_placement.h"

namespace trellion {

namespace {

// One over the square root of two: a square with side 0.7071 × 20 = 14.14 has its far corner 20
// from the vertex, level with an arc of that radius.
constexpr double kSquareSideFactor = 0.7071067811865475;

PointD along(PointD from, double length, double angle) {
    return {from.x + length * std::cos(angle), from.y + length * std::sin(angle)};
}

}  // namespace

void drawAngleMarkerRings(GObj* marker, DrawPort* port, ColorRef color,
                          const AngleMarkerPlacement& placement) {
    const AngleMarkerData& data = angleMarkerData(marker);
    const std::uint8_t flags = gobjDrawFlags(marker);
    if (data.sweep == 0 || data.arcCount < 1) {
        return;
    }
    const bool arrow = (data.showArrow & 1) != 0 && (flags & kDrawHighlighted) == 0;
    const int direction = data.sweep > 0 ? 1 : -1;
    const float penWidth =
        static_cast<float>(lineStyleMetric(marker->lineWidth).baseWidth * placement.scale);
    // The offset is added before scaling, so it is in unscaled units: x 100 with offset 10 and
    // scale 2 lands on 220.
    const PointD vertex{(data.vertex.x + placement.offsetX) * placement.scale,
                        (data.vertex.y + placement.offsetY) * placement.scale};
    const double inner = data.innerRadius * placement.scale;
    const double gap = data.ringGap * placement.scale;
    for (int ring = 0; ring < data.arcCount; ++ring) {
        const int ringArrow = arrow && ring == data.arcCount - 1 ? direction : 0;
        // The rings share the vertex and overlap; filling more than the innermost would lay
        // translucent colour over itself.
        const float fill = ring == 0 ? marker->opacity : 0.0f;
        if (data.isRightAngle == 0) {
            drawAngleMarkerArc(port, vertex, ringArrow, penWidth, fill, &color, flags,
                               inner + ring * gap, data.startAngle, data.endAngle);
            continue;
        }
        // The gap is not multiplied by the factor: inner 20 and gap 4 give sides of 14.14, 18.14
        // and 22.14.
        const double side = inner * kSquareSideFactor + ring * gap;
        const PointD onStart = along(vertex, side, data.startAngle);
        const PointD onEnd = along(vertex, side, data.endAngle);
        const PointD corners[4] = {
            vertex, onStart, {onStart.x + onEnd.x - vertex.x, onStart.y + onEnd.y - vertex.y},
            onEnd};
        drawAngleMarkerFill(ringArrow, port, color, corners, penWidth, fill, flags);
    }
}

void drawAngleMarker(DrawContext* context, GObj* marker) {
    drawAngleMarkerRings(marker, context->port, marker->color);
}

void drawAngleMarkerSelected(DrawContext* context, GObj* marker) {
    drawAngleMarkerRings(marker, context->port, context->port->highlightColor);
}

void drawAngleMarkerForPrint(DrawContext* context, GObj* marker, void* extra) {
    const OutputPlacement& output = outputPlacementOf(extra);
    drawAngleMarkerRings(marker, context->port, marker->color,
                         {output.offsetX, output.offsetY, output.scale});
}

}  // namespace trellion
