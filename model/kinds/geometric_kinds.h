// Engine start-up of the geometric kinds: their entries in the kind tables
// and the computes of their construction types.
#pragma once

#include "model/dpoint.h"

namespace trellion {

struct GObj;

void installGeometricKinds();

// The kinds' own parts of it.
void installPointKind();
void installStraightKind();
void installCircleKinds();
void installPolygonKind();
void installArcKinds();

// The one way to move a point: the location and defined flag, then a point
// on a path keeps its position (from the parameter when one is given, else
// by projecting onto the path); the screen box follows.
void setPointLocation(const double* parameter, GObj* point, bool defined, double x, double y);
// Re-places a point whose position depends on its path and its own location.
void recomputeAttachedPoint(GObj* point);

}  // namespace trellion
