/*
 * Finds the object under the pointer that the Marker tool can act on, by running the sketch's hit
 * test with a filter callback. The filter answers 1 or 0 for a candidate and a point. Filled
 * figures are measured against their outline by a helper for their kind, while other objects pass
 * or fail on type alone.
 */
#include "interact/marker_tool/marker_pick.h"

#include <cmath>

#include "draw/port/drawing_pass/style_metrics.h"
#include "interact/pointer/hit_test.h"
#include "model/constraints/genus.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"

namespace trellion {

namespace {

// Circle interiors count within the pen width of this line weight of their circle.
constexpr int kBoundaryWeight = 2;

bool onPolygonEdge(GObj* polygon, Point16 point) {
    const PolygonGeometry& geometry = polygonData(polygon);
    if (geometry.screenVertices == nullptr) {
        return false;
    }
    const double tolerance = pickToleranceInSketch();
    for (int i = 0; i < geometry.count; ++i) {
        const Point16 a = geometry.screenVertices[i];
        // The modulo joins the last vertex back to the first, so the closing side can be picked
        // too.
        const Point16 b = geometry.screenVertices[(i + 1) % geometry.count];
        if (segmentNearPoint(a, b, point, tolerance)) {
            return true;
        }
    }
    return false;
}

bool onCircleBoundary(GObj* interior, Point16 point) {
    const CircleGeometry& circle = circleData(interior);
    const double d = std::hypot(point.x - circle.centre.x, point.y - circle.centre.y);
    // Distance from the rim counts alike inside and outside, against the pen width rounded up.
    // Were the width 1.5 and the radius 50, distances from 48 to 52 would pass.
    return std::abs(d - circle.radius) <= std::ceil(lineStyleMetric(kBoundaryWeight).width);
}

bool onArcBoundary(GObj* interior, Point16 point) {
    return arcHit(arcData(interior), ArcForm::Arc, point, penWidthOf(interior),
                  pickToleranceInSketch());
}

int markerToolPickFilter(GObj* obj, Point16 point, void*) {
    switch (obj->kind) {
        case kind::Polygon:
            return onPolygonEdge(obj, point) ? 1 : 0;
        case kind::CircleInterior:
            return onCircleBoundary(obj, point) ? 1 : 0;
        case kind::ArcInterior:
            return onArcBoundary(obj, point) ? 1 : 0;
        default:
            break;
    }
    // The three interior kinds have already returned above, so one of them cannot pass here as a
    // path through a click in its middle.
    const bool wanted = isPathGObj(obj) || obj->kind == kind::Point ||
                        genusIsA(obj->genus, genus::Straight) ||
                        genusIsA(obj->genus, genus::OrnamentalMarker);
    return wanted ? 1 : 0;
}

}  // namespace

GObj* findMarkerToolObject(Point16 point) {
    PickFilter filter;
    filter.accept = markerToolPickFilter;
    return hitTestSketch(point, nullptr, false, nullptr, &filter);
}

}  // namespace trellion
