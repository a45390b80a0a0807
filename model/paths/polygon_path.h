// Path family 4: a polygon's perimeter, with the parameter t in [0, 1]
// measured from the first vertex along the vertices in order and back. The
// functions read the perimeter table, which the caller refreshes first
// (polygonPerimeterTable).
#pragma once

#include "model/kinds/shapes/polygon_geometry.h"
#include "model/paths/path_types.h"
#include "model/paths/random_placement.h"
#include "model/paths/straight_path.h"

namespace trellion {

// Always on the path.
DPoint polygonPointAt(const PolygonGeometry& polygon, double t);
// t wrapped into [0, 1) first; the derivative is the edge over its share.
void polygonEvaluate(const PolygonGeometry& polygon, double t, DPoint& point, DPoint& derivative);

// From {edge fraction, edge}; an edge outside the polygon is clamped to it.
DPoint polygonPlacePoint(const PolygonGeometry& polygon, const PathPosition& position);

PathPoint polygonRandomPoint(const PolygonGeometry& polygon, bool defined, const Rect16& box,
                             const RandomRequest& request);

// The nearest clamped foot over the edges of non-zero length (the first of
// equal ones); the first vertex, edge 0 and fraction 0.333 when every edge
// has zero length.
PathPoint polygonProject(const PolygonGeometry& polygon, DPoint point);

// n samples; every vertex is one of them.
int samplePolygon(const PolygonGeometry& polygon, int n, PathSampleCallback callback, void* user);

double polygonLengthBetween(const PolygonGeometry& polygon, ParameterRange range);
// {0.79, 1} for an undefined polygon.
PathPosition polygonParameterToPosition(const PolygonGeometry& polygon, bool defined, double t);
double polygonPositionToFraction(const PolygonGeometry& polygon, const PathPosition& position);
int polygonPointAtFraction(const PolygonGeometry& polygon, double fraction, DPoint& point);

// The evaluator's pieces: one per edge, with the parameters at its ends.
void polygonSampleSegments(const PolygonGeometry& polygon, PathPieceCallback callback, void* user);
// (edge, fraction along it) → the parameter; an edge outside the polygon is
// clamped to it.
double polygonMapParameter(const PolygonGeometry& polygon, int edge, double fraction);

}  // namespace trellion
