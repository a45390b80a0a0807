/*
 * Connects objects to the geometry routines, which know nothing of objects. Each refresh passes on
 * the object's kind data with the form its genus implies and stores the resulting box in the
 * object. The other functions read the current sketch, the preferences or the model's services,
 * and have a fallback for a missing sketch or service.
 */
#include "model/kinds/kind_data.h"

#include "model/sketch/current_sketch.h"
#include "model/constraints/genus.h"
#include "model/model_services.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

StraightType straightTypeOf(const GObj* obj) {
    const GenusRec* record = genusRecord(obj->genus);
    // A genus without a record, or with any base other than segment or ray, counts as a line.
    if (record != nullptr && (record->base == kSegmentStraight || record->base == kRayStraight)) {
        return static_cast<StraightType>(record->base);
    }
    return kLineStraight;
}

ArcForm arcFormOf(const GObj* obj) {
    if (obj->kind != kind::ArcInterior) {
        return ArcForm::Arc;
    }
    return genusIsA(obj->genus, genus::ArcSegment) ? ArcForm::Segment : ArcForm::Sector;
}

double pickToleranceInSketch() {
    const Sketch* sketch = currentSketch();
    // A missing sketch or a zoom that is not positive counts as zoom 1, which keeps the division
    // valid. A magnetism of 6 at zoom 2 gives 3 sketch units.
    const double zoom = sketch != nullptr && sketch->zoom > 0 ? sketch->zoom : 1.0;
    return globalPreferences().magnetism / zoom;
}

const Rect16* currentVisibleRect() {
    const Sketch* sketch = currentSketch();
    return sketch != nullptr ? &sketch->window : nullptr;
}

double penWidthOf(const GObj* obj) {
    auto metric = modelServices().penWidth;
    return metric != nullptr ? metric(obj) : 0.0;
}

void pointMetricsOf(const GObj* obj, double& radius, double& outlineWidth) {
    // Both results are cleared first, so the caller reads 0 when no service is filled.
    radius = 0;
    outlineWidth = 0;
    if (auto metrics = modelServices().pointMetrics) {
        metrics(obj, &radius, &outlineWidth);
    }
}

void refreshPointBox(GObj* point) {
    point->screenBox = pointBox(pointData(point).location);
}

bool refreshStraight(GObj* straight) {
    return refreshStraightGeometry(straightData(straight), straightTypeOf(straight),
                                   straight->screenBox, straight->extentBox);
}

void refreshCircle(GObj* circle) {
    circle->screenBox = refreshCircleBox(circleData(circle));
}

bool refreshPolygon(GObj* polygon) {
    return refreshPolygonScreen(polygonData(polygon), polygon->screenBox);
}

bool refreshArc(GObj* arc, bool recomputeEnds) {
    return refreshArcGeometry(arcData(arc), recomputeEnds, arcFormOf(arc), arc->screenBox);
}

// The compute count goes along to tie the cached lengths to one state of the object; kinds other
// than polygons and arcs are left alone.
void refreshPathCache(GObj* path) {
    if (path->kind == kind::Polygon) {
        polygonPerimeterTable(polygonData(path), path->computeCount);
    } else if (path->kind == kind::Arc || path->kind == kind::ArcInterior) {
        arcRefreshCache(arcData(path), arcFormOf(path), path->computeCount);
    }
}

}  // namespace trellion
