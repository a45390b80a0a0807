// Path family 7: arcs (open, t from 0 to 1 along the arc) and arc interiors
// (closed: from the anchor out to the start point, along the arc, and back
// from the end point). The functions read the cached lengths, which the
// caller refreshes first (arcRefreshCache).
#pragma once

#include "model/kinds/shapes/arc_geometry.h"
#include "model/paths/path_types.h"
#include "model/paths/random_placement.h"
#include "model/paths/straight_path.h"

namespace trellion {

// The point (and derivative when asked) at b, the parameter in the arc's
// own direction; false when b lies off the path.
bool arcPointAt(const ArcGeometry& arc, ArcForm form, double b, DPoint& point, DPoint* derivative);

PathShape arcPathShape(ArcForm form);

// On the path only for 0 ≤ t ≤ 1.
bool arcPointAtParameter(const ArcGeometry& arc, ArcForm form, double t, DPoint& point);
// The evaluator's form: an arc needs t in [0, 1]; an interior wraps t first.
bool arcEvaluate(const ArcGeometry& arc, ArcForm form, double t, DPoint& point, DPoint& derivative);

// A stored parameter within [0, 1] places the point; false leaves it alone.
bool arcPlacePoint(const ArcGeometry& arc, ArcForm form, const PathPosition& position,
                   DPoint& point);

PathPoint arcRandomPoint(const ArcGeometry& arc, ArcForm form, bool defined, const Rect16& box,
                         const RandomRequest& request);
PathPoint arcProject(const ArcGeometry& arc, ArcForm form, DPoint point);

// An interior: n samples at steps of 1/n from 0; an arc: n samples at steps
// of 1/(n − 1), the last exactly at 1 (n = 1 gives that one).
int sampleArc(const ArcGeometry& arc, ArcForm form, int n, PathSampleCallback callback, void* user);

double arcLengthBetween(const ArcGeometry& arc, ParameterRange range);
OrderedSpan arcOrderedSpan(const ArcGeometry& arc, ArcForm form, double t0, double t1);
// Two-ended for arcs (status 2 outside [0, 1]), wrapping for interiors.
int arcPointAtFraction(const ArcGeometry& arc, ArcForm form, double fraction, DPoint& point);

// The arc parameter of a point at `angle` on the circle, the angle given
// counter-clockwise on the screen (as the straight-circle intersection
// answers it); outside the arc the nearer end's.
double arcParameterOfAngle(double angle, const ArcGeometry& arc);

}  // namespace trellion
