// Engine start-up of the geometric kinds: their entries in the kind tables
// and the computes of their construction types.
#pragma once

#include "core/rect16.h"
#include "model/constraints/constraint.h"
#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;

void installGeometricKinds();

// The kinds' own parts of it.
void installPointKind();
void installStraightKind();
void installCircleKinds();
void installPolygonKind();
void installArcKinds();
void installPathMarkerKind();

// The one way to move a point: the location and defined flag, then a point
// on a path keeps its position (from the parameter when one is given, else
// by projecting onto the path); the screen box follows.
void setPointLocation(const double* parameter, GObj* point, bool defined, double x, double y);
// Re-places a point whose position depends on its path and its own location.
void recomputeAttachedPoint(GObj* point);

// The other end shared by every shown straight through a free point, or null.
GObj* soleSegmentNeighbour(GObj* point);

// The duplicate filter of the intersection constructions: whether `existing`
// already is the intersection of the two parents that the construction type
// asks for (all three defined).
bool intersectionMatches(ConstraintId type, GObj* existing, GObj* first, GObj* second);

// The label anchor of every path kind for label slot n: a point at the
// (n + 1)/6 mark of the visible range, or a random visible point, or the
// middle of the window.
bool pathLabelAnchor(GObj* path, int slot, Point16& out);

}  // namespace trellion
