// Where a picture's image lies in the sketch: the affine map of image pixel
// coordinates (u, v) to sketch coordinates, x = m0·u + m1·v + m2 and
// y = m3·u + m4·v + m5. Plain doubles, so that the picture kind computes it
// without the painter and the drawing hands it to the painter as it is.
#pragma once

#include "draw/segment_clip.h"

namespace trellion {

struct PicturePlacement {
    double m[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
};

inline PointD applyPlacement(const PicturePlacement& p, double u, double v) {
    return {p.m[0] * u + p.m[1] * v + p.m[2], p.m[3] * u + p.m[4] * v + p.m[5]};
}

// a·b: b applied first, then a.
inline PicturePlacement composePlacements(const PicturePlacement& a, const PicturePlacement& b) {
    const double* x = a.m;
    const double* y = b.m;
    return {{x[0] * y[0] + x[1] * y[3], x[0] * y[1] + x[1] * y[4], x[0] * y[2] + x[1] * y[5] + x[2],
             x[3] * y[0] + x[4] * y[3], x[3] * y[1] + x[4] * y[4], x[3] * y[2] + x[4] * y[5] + x[5]}};
}

// False (and `out` untouched) when the placement is singular.
inline bool invertPlacement(const PicturePlacement& p, PicturePlacement* out) {
    const double det = p.m[0] * p.m[4] - p.m[1] * p.m[3];
    if (det == 0.0) {
        return false;
    }
    const double a = p.m[4] / det;
    const double b = -p.m[1] / det;
    const double d = -p.m[3] / det;
    const double e = p.m[0] / det;
    *out = {{a, b, -(a * p.m[2] + b * p.m[5]), d, e, -(d * p.m[2] + e * p.m[5])}};
    return true;
}

}  // namespace trellion
