// Lengths along a sampled curve, measured on its joined pieces. Positions
// are p in [0, 1] as for every sampled path.
#pragma once

#include "compute/sampling/paths/curve_path_geometry.h"
#include "model/paths/path_types.h"

namespace trellion {

// The pieces whose end lies between the two positions (inside) and the
// others (outside). A range that falls within one piece takes that piece's
// share. Positions given in descending order exchange the two sums, so that
// inside is always the way forward from p0 to p1 on a closed curve.
struct CurveLengths {
    double inside = 0;
    double outside = 0;
};
CurveLengths curveLengthsInRange(const SamplerData& data, const CurveEvaluator& curve, double p0,
                                 double p1);

// The length from p0 to p1: an open curve measures between them; a closed
// one goes the shorter way round (backwards on a tie). The span is [0, 1].
OrderedSpan curveOrderedSpan(const SamplerData& data, const CurveEvaluator& curve, double p0,
                             double p1);

}  // namespace trellion
