// Path family 5: circles and circle interiors, with the angle t as parameter;
// the point at t is (cx + r·cos t, cy − r·sin t), so angles grow
// counter-clockwise on the screen.
#pragma once

#include "core/math_constants.h"
#include "model/kinds/shapes/circle_geometry.h"
#include "model/paths/path_types.h"
#include "model/paths/random_placement.h"
#include "model/paths/straight_path.h"

namespace trellion {

// The full range of angles, [0, 2π].

DPoint circlePointAt(const CircleGeometry& circle, double angle);
// The path evaluator's form: point and derivative; always on the path.
void circleEvaluate(const CircleGeometry& circle, double angle, DPoint& point, DPoint& derivative);

// From the stored unit vector.
DPoint circlePlacePoint(const CircleGeometry& circle, const PathPosition& position);

PathPoint circleRandomPoint(const CircleGeometry& circle, bool defined, const Rect16& box,
                            const RandomRequest& request);

// The nearest point, its angle in [0, 2π) and its unit vector; a point at the
// centre gives angle 0.
PathPoint circleProject(const CircleGeometry& circle, DPoint point);

// n samples from angle 0 in steps of 2π/n (2π itself is not sampled).
int sampleCircle(const CircleGeometry& circle, int n, PathSampleCallback callback, void* user);

double circleLengthBetween(const CircleGeometry& circle, ParameterRange range);
PathPosition circleParameterToPosition(double angle);
// The short way round: beyond π the other way is taken and forward flips.
OrderedSpan circleOrderedSpan(const CircleGeometry& circle, double t0, double t1);
double circlePositionToFraction(const PathPosition& position);
double circlePointToFraction(const CircleGeometry& circle, DPoint point, DPoint& nearest);
// The fraction wraps into [0, 1); always on the path.
int circlePointAtFraction(const CircleGeometry& circle, double fraction, DPoint& point);

}  // namespace trellion
