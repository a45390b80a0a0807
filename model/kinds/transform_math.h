// A transformation's math function, as the kinds' image operations receive
// it: count > 0 maps that many points (x, y pairs) from source to destination
// (which may be the same array), count 0 maps one length, count < 0 one
// direction angle.
#pragma once

#include "model/objects/dpoint.h"

namespace trellion {

using TransformMath = void (*)(const double* source, double* destination, int count,
                               const void* params);

inline DPoint mapPoint(TransformMath math, const void* params, DPoint p) {
    double xy[2] = {p.x, p.y};
    math(xy, xy, 1, params);
    return DPoint{xy[0], xy[1]};
}

}  // namespace trellion
