// 2×3 affine matrices: (x, y) maps to (a·x + b·y + tx, c·x + d·y + ty).
#pragma once

#include "model/objects/dpoint.h"

namespace trellion {

struct AffineMatrix {
    double a = 1.0;
    double b = 0.0;
    double tx = 0.0;
    double c = 0.0;
    double d = 1.0;
    double ty = 0.0;
};

inline constexpr AffineMatrix affineIdentity() {
    return AffineMatrix{};
}

// m × n: maps a point through n first, then m.
AffineMatrix affineCompose(const AffineMatrix& m, const AffineMatrix& n);
// m × translation (dx, dy).
AffineMatrix affineTranslate(double dx, double dy, const AffineMatrix& m);
// Maps count points; `out` may be `points`.
void affineApplyPoints(const AffineMatrix& m, const DPoint* points, DPoint* out, int count);
// 0 when a·d − b·c is exactly 0 (out left alone); else the inverse and 1.
int affineInvert(const AffineMatrix& m, AffineMatrix* out);
// Exact equality of all six.
bool affineEqual(const AffineMatrix& m, const AffineMatrix& n);

}  // namespace trellion
