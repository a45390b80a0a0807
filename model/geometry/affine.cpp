/*
 * Composes, inverts, compares and applies affine matrices in plain double arithmetic, keeping no
 * state between calls.
 */
#include "model/geometry/affine.h"

namespace trellion {

AffineMatrix affineCompose(const AffineMatrix& m, const AffineMatrix& n) {
    return AffineMatrix{m.a * n.a + m.b * n.c,          m.a * n.b + m.b * n.d,
                        m.a * n.tx + m.b * n.ty + m.tx, m.c * n.a + m.d * n.c,
                        m.c * n.b + m.d * n.d,          m.c * n.tx + m.d * n.ty + m.ty};
}

// Only the offset changes, since the shift acts before m: with a = 2 and b = 0, dx = 3 adds 6 to
// tx.
AffineMatrix affineTranslate(double dx, double dy, const AffineMatrix& m) {
    AffineMatrix out = m;
    out.tx += m.a * dx + m.b * dy;
    out.ty += m.c * dx + m.d * dy;
    return out;
}

void affineApplyPoints(const AffineMatrix& m, const DPoint* points, DPoint* out, int count) {
    for (int i = 0; i < count; ++i) {
        const DPoint p = points[i];
        out[i] = DPoint{m.a * p.x + m.b * p.y + m.tx, m.c * p.x + m.d * p.y + m.ty};
    }
}

// The result is built whole before it is stored, so out may be m itself. Identity with a = 2 and
// tx = 6 inverts to a = 0.5 and tx = -3.
int affineInvert(const AffineMatrix& m, AffineMatrix* out) {
    const double determinant = m.a * m.d - m.b * m.c;
    if (determinant == 0.0) {
        return 0;
    }
    *out = AffineMatrix{
        m.d / determinant,  -m.b / determinant, (m.b * m.ty - m.d * m.tx) / determinant,
        -m.c / determinant, m.a / determinant,  (m.c * m.tx - m.a * m.ty) / determinant};
    return 1;
}

// A NaN in either matrix makes them unequal, even a matrix and itself.
bool affineEqual(const AffineMatrix& m, const AffineMatrix& n) {
    return m.a == n.a && m.b == n.b && m.tx == n.tx && m.c == n.c && m.d == n.d && m.ty == n.ty;
}

}  // namespace trellion
