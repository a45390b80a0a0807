// Path families 0 (segment), 1 (ray) and 2 (line): the parameter t places
// P1 + t·(P2 − P1).
#pragma once

#include "core/rect16.h"
#include "model/paths/path_types.h"
#include "model/paths/random_placement.h"
#include "model/paths/straight_line.h"

namespace trellion {

struct StraightPath {
    const StraightLine* line = nullptr;
    StraightType type = kSegmentStraight;
    bool defined = true;
    bool preview = false;  // a preview object of a construction under way
    Rect16 screenBox{};
};

struct PathPoint {
    DPoint point;
    double parameter = 0;
    PathPosition position;
};

PathShape straightPathShape(StraightType type);

// The point at t; whether it is on the path (a segment within
// [−2e-15, 1.000000000000002], a ray from −2e-15 on, a line always).
bool straightPointAtParameter(const StraightPath& path, double t, DPoint& point);

// The path evaluator's form: the point and derivative (dx, dy), on the path
// within the exact bounds.
bool straightEvaluate(const StraightPath& path, double t, DPoint& point, DPoint& derivative);

// A segment [0, 1]; a ray or line clipped to the visible rectangle when one is
// given and the straight defined ([0, 2] and [−1, 2] otherwise).
ParameterRange straightParameterRange(const StraightPath& path, const Rect16* visible);

// Rays re-choose a parameter below 0 and raise a range that starts below 0;
// segments and lines leave both alone. Returns the range.
ParameterRange straightKeepParameterInRange(const StraightPath& path, double* parameter,
                                            const Rect16* visible);

PathPoint straightRandomPoint(const StraightPath& path, const RandomRequest& request);

// The nearest point on the straight (clamped to its ends) and its parameter.
PathPoint straightProject(const StraightPath& path, DPoint point);

// n samples from range.low to range.high, both included; n = 1 gives the one
// sample at range.high.
int sampleStraight(const StraightPath& path, int n, ParameterRange range,
                   PathSampleCallback callback, void* user);

double straightLength(const StraightLine& line);
double straightLengthBetween(const StraightLine& line, ParameterRange range);

// The fractions pointAtFraction accepts: a segment [0, 1], a ray [0, ∞], a
// line [−∞, ∞].
ParameterRange straightFractionRange(StraightType type);
int straightPointAtFraction(const StraightPath& path, double fraction, DPoint& point);

}  // namespace trellion
