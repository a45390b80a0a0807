#include "draw/shapes/geometric_kinds/kind_draw_slots.h"

#include <vector>

#include "draw/shapes/axes/coordinate_drawing.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/geometric_kinds/object_shapes.h"
#include "draw/regions/iterate_image_drawing.h"
#include "draw/regions/sampler_drawing.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "model/update/draw_port_interface.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "model/model_services.h"
#include "model/sketch/sketch.h"
#include "model/sketch/current_sketch.h"
#include "model/update/output_placement.h"

namespace trellion {

namespace {

PointD pointD(DPoint p) {
    return {p.x, p.y};
}

StraightShape straightShape(GObj* obj) {
    const StraightLine& line = straightData(obj).line;
    return {pointD(line.p1), pointD(line.p2), line.slope};
}

CircleShape circleShape(GObj* obj) {
    const CircleGeometry& circle = circleData(obj);
    return {pointD(circle.centre), circle.radius};
}

ArcShape arcShape(GObj* obj) {
    const ArcGeometry& arc = arcData(obj);
    ArcShape shape{pointD(arcCentre(arc)), arc.radius,          arc.startAngle,
                   arc.endAngle,           !isStraightArc(arc), {}};
    if (!shape.proper) {
        shape.ends[0] = pointD(straightArcStart(arc));
        shape.ends[1] = pointD(straightArcEnd(arc));
    }
    return shape;
}

// The vertices as the shapes take them.
const PointD* polygonVertices(GObj* obj, int* count) {
    std::vector<PointD>& vertices = drawingState().polygonVertices;
    const PolygonGeometry& polygon = polygonData(obj);
    *count = polygon.vertices != nullptr ? polygon.count : 0;
    vertices.resize(static_cast<std::size_t>(*count > 0 ? *count : 0));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i] = pointD(polygon.vertices[i]);
    }
    return vertices.data();
}

PathMarkerShape pathMarkerShape(GObj* obj) {
    const PathMarkerData& data = pathMarkerData(obj);
    PathMarkerShape shape;
    shape.count = data.properties.ticks;
    shape.form = data.properties.style;
    shape.anchor = pointD(data.point);
    shape.direction = pointD(data.direction);
    for (int i = 0; i < 4; ++i) {
        shape.outline[i] = data.corners[i];
    }
    return shape;
}

double penWidthMetric(const GObj* obj) {
    return lineStyleMetric(obj->lineWidth).width;
}

void pointMetricsOfStyle(const GObj* obj, double* radius, double* outlineWidth) {
    const PointStyleMetric& metric = pointStyleMetric(obj->pointSize);
    *radius = metric.radius;
    *outlineWidth = metric.outlineWidth;
}

}  // namespace

void drawPointGObj(DrawContext* context, GObj* obj) {
    drawPointShape(context->port, obj, pointD(pointData(obj).location));
}

void drawPointHalo(DrawContext* context, GObj* obj) {
    drawPointHaloShape(context->port, obj, pointD(pointData(obj).location));
}

void drawStraightGObj(DrawContext* context, GObj* obj) {
    drawStraightShape(context->port, obj, straightShape(obj));
}

void drawStraightHalo(DrawContext* context, GObj* obj) {
    drawStraightHaloShape(context->port, obj, straightShape(obj));
}

void drawCircleGObj(DrawContext* context, GObj* obj) {
    drawCircleShape(context->port, obj, circleShape(obj));
}

void drawCircleHalo(DrawContext* context, GObj* obj) {
    drawCircleHaloShape(context->port, obj, circleShape(obj));
}

void drawCircleInteriorGObj(DrawContext* context, GObj* obj) {
    drawCircleInteriorShape(context->port, obj, circleShape(obj));
}

void drawCircleInteriorHalo(DrawContext* context, GObj* obj) {
    drawCircleInteriorHaloShape(context->port, obj, circleShape(obj));
}

void drawPolygonGObj(DrawContext* context, GObj* obj) {
    int count = 0;
    const PointD* vertices = polygonVertices(obj, &count);
    drawPolygonShape(context->port, obj, vertices, count);
}

void drawPolygonHalo(DrawContext* context, GObj* obj) {
    int count = 0;
    const PointD* vertices = polygonVertices(obj, &count);
    drawPolygonHaloShape(context->port, obj, vertices, count);
}

void drawArcGObj(DrawContext* context, GObj* obj) {
    drawArcShape(context->port, obj, arcShape(obj));
}

void drawArcHalo(DrawContext* context, GObj* obj) {
    drawArcHaloShape(context->port, obj, arcShape(obj));
}

void drawArcInteriorGObj(DrawContext* context, GObj* obj) {
    drawArcInteriorShape(context->port, obj, arcShape(obj));
}

void drawArcInteriorHalo(DrawContext* context, GObj* obj) {
    drawArcInteriorHaloShape(context->port, obj, arcShape(obj));
}

void drawPathMarkerGObj(DrawContext* context, GObj* obj) {
    drawPathMarkerShape(context->port, obj, pathMarkerShape(obj));
}

// The marker's point and direction as the output pass places them; the
// object keeps its own.
void drawPathMarkerForOutput(DrawContext* context, GObj* obj, void* extra) {
    const OutputPlacement& placement = outputPlacementOf(extra);
    PathMarkerShape shape = pathMarkerShape(obj);
    shape.anchor = {(shape.anchor.x + placement.offsetX) * placement.scale,
                    (shape.anchor.y + placement.offsetY) * placement.scale};
    shape.direction = {shape.direction.x * placement.scale, shape.direction.y * placement.scale};
    drawPathMarkerShape(context->port, obj, shape);
}

void drawPathMarkerHalo(DrawContext* context, GObj* obj) {
    drawPathMarkerHaloShape(context->port, obj, pathMarkerShape(obj),
                            context->port->highlightColor);
}

// Printing and pictures draw these kinds as the screen does: in print mode
// the shapes map their values through the print origin and scale.
void drawAsOnScreen(DrawContext* context, GObj* obj, void*) {
    kindClass(obj->kind).draw(context, obj);
}

// The output passes draw the geometric kinds where the pass's placement
// puts them; the objects keep their own geometry.
PointD placed(PointD p, const OutputPlacement& placement) {
    return {(p.x + placement.offsetX) * placement.scale, (p.y + placement.offsetY) * placement.scale};
}

CircleShape placed(CircleShape circle, const OutputPlacement& placement) {
    return {placed(circle.centre, placement), circle.radius * placement.scale};
}

ArcShape placed(ArcShape arc, const OutputPlacement& placement) {
    arc.centre = placed(arc.centre, placement);
    arc.radius *= placement.scale;
    for (PointD& end : arc.ends) end = placed(end, placement);
    return arc;
}

void drawPointForOutput(DrawContext* context, GObj* obj, void* extra) {
    drawPointShape(context->port, obj, placed(pointD(pointData(obj).location), outputPlacementOf(extra)));
}

void drawStraightForOutput(DrawContext* context, GObj* obj, void* extra) {
    const OutputPlacement& placement = outputPlacementOf(extra);
    StraightShape shape = straightShape(obj);
    shape.first = placed(shape.first, placement);
    shape.second = placed(shape.second, placement);
    drawStraightShape(context->port, obj, shape);
}

void drawCircleForOutput(DrawContext* context, GObj* obj, void* extra) {
    drawCircleShape(context->port, obj, placed(circleShape(obj), outputPlacementOf(extra)));
}

void drawCircleInteriorForOutput(DrawContext* context, GObj* obj, void* extra) {
    drawCircleInteriorShape(context->port, obj, placed(circleShape(obj), outputPlacementOf(extra)));
}

void drawPolygonForOutput(DrawContext* context, GObj* obj, void* extra) {
    const OutputPlacement& placement = outputPlacementOf(extra);
    int count = 0;
    PointD* vertices = const_cast<PointD*>(polygonVertices(obj, &count));
    for (int i = 0; i < count; ++i) vertices[i] = placed(vertices[i], placement);
    drawPolygonShape(context->port, obj, vertices, count);
}

void drawArcForOutput(DrawContext* context, GObj* obj, void* extra) {
    drawArcShape(context->port, obj, placed(arcShape(obj), outputPlacementOf(extra)));
}

void drawArcInteriorForOutput(DrawContext* context, GObj* obj, void* extra) {
    drawArcInteriorShape(context->port, obj, placed(arcShape(obj), outputPlacementOf(extra)));
}

void installKindDrawing() {
    struct Entry {
        KindId kind;
        void (*draw)(DrawContext*, GObj*);
        void (*halo)(DrawContext*, GObj*);
    };
    static constexpr Entry kEntries[] = {
        {kind::Point, drawPointGObj, drawPointHalo},
        {kind::Straight, drawStraightGObj, drawStraightHalo},
        {kind::Circle, drawCircleGObj, drawCircleHalo},
        {kind::CircleInterior, drawCircleInteriorGObj, drawCircleInteriorHalo},
        {kind::Polygon, drawPolygonGObj, drawPolygonHalo},
        {kind::Arc, drawArcGObj, drawArcHalo},
        {kind::ArcInterior, drawArcInteriorGObj, drawArcInteriorHalo},
        {kind::PathMarker, drawPathMarkerGObj, drawPathMarkerHalo},
    };
    for (const Entry& entry : kEntries) {
        KindClass& c = kindClassForSetup(entry.kind);
        c.draw = entry.draw;
        c.drawSelection = entry.halo;
        if (c.drawForOutput == nullptr) {
            c.drawForOutput = drawAsOnScreen;
        }
    }
    kindClassForSetup(kind::PathMarker).drawForOutput = drawPathMarkerForOutput;
    kindClassForSetup(kind::Point).drawForOutput = drawPointForOutput;
    kindClassForSetup(kind::Straight).drawForOutput = drawStraightForOutput;
    kindClassForSetup(kind::Circle).drawForOutput = drawCircleForOutput;
    kindClassForSetup(kind::CircleInterior).drawForOutput = drawCircleInteriorForOutput;
    kindClassForSetup(kind::Polygon).drawForOutput = drawPolygonForOutput;
    kindClassForSetup(kind::Arc).drawForOutput = drawArcForOutput;
    kindClassForSetup(kind::ArcInterior).drawForOutput = drawArcInteriorForOutput;
    installCoordinateDrawing();
    installSamplerDrawing();
    installIterateImageDrawing();
    ModelServices& services = modelServices();
    services.penWidth = penWidthMetric;
    services.pointMetrics = pointMetricsOfStyle;
    // A thick line is picked out to its drawn edge: half its pen, in sketch units.
    services.lineWidthAllowance = [](const GObj* obj) {
        const Sketch* sketch = currentSketch();
        const double zoom = sketch != nullptr && sketch->zoom > 0 ? sketch->zoom : 1.0;
        return penWidthMetric(obj) / 2 / zoom;
    };
}

}  // namespace trellion
