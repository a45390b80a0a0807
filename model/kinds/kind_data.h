// The kind data of the geometric kinds as each object carries it after its
// head, and what their operations read from the sketch and the drawing
// metrics.
#pragma once

#include "model/objects/dpoint.h"
#include "model/objects/gobj.h"
#include "model/kinds/shapes/arc_geometry.h"
#include "model/kinds/shapes/circle_geometry.h"
#include "model/kinds/points/point_geometry.h"
#include "model/kinds/shapes/polygon_geometry.h"
#include "model/kinds/shapes/straight_geometry.h"
#include "model/paths/straight_line.h"

namespace trellion {

struct PointData {
    DPoint location;
};

inline PointData& pointData(GObj* obj) {
    return *gobjKindData<PointData>(obj);
}
inline StraightGeometry& straightData(GObj* obj) {
    return *gobjKindData<StraightGeometry>(obj);
}
inline CircleGeometry& circleData(GObj* obj) {
    return *gobjKindData<CircleGeometry>(obj);
}
inline PolygonGeometry& polygonData(GObj* obj) {
    return *gobjKindData<PolygonGeometry>(obj);
}
inline ArcGeometry& arcData(GObj* obj) {
    return *gobjKindData<ArcGeometry>(obj);
}

// A straight's type from its genus (segment, ray, line; axes are lines).
StraightType straightTypeOf(const GObj* obj);
// Arc objects are arcs; arc interiors are sectors or segments by genus.
ArcForm arcFormOf(const GObj* obj);

// The pick tolerance preference divided by the current sketch's zoom.
double pickToleranceInSketch();
// The visible rectangle of the current sketch, or null without one.
const Rect16* currentVisibleRect();
// Drawing metrics through the model's services (0 while none are filled).
double penWidthOf(const GObj* obj);
void pointMetricsOf(const GObj* obj, double& radius, double& outlineWidth);

// Refreshes the screen box of each kind from its geometry; false when the
// geometry cannot be shown.
void refreshPointBox(GObj* point);
bool refreshStraight(GObj* straight);
void refreshCircle(GObj* circle);
bool refreshPolygon(GObj* polygon);
bool refreshArc(GObj* arc, bool recomputeEnds);
// The perimeter table or the cached arc lengths for the object's compute count.
void refreshPathCache(GObj* path);

}  // namespace trellion
