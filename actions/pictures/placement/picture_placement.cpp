/*
 * Builds, combines and inverts affine maps held as two rows of three numbers. The elementary
 * translation, scaling and rotation are chained by the product to make the centred, rectangular
 * and about-a-point placements, so the order of factors decides the result. The maps through given
 * points are written out directly from coordinate differences.
 */
#include "actions/pictures/placement/picture_placement.h"

#include <cmath>

namespace trellion {

// The unstored third row counts as (0, 0, 1), so b's translation passes through a's linear part
// before a's own is added. Scaling by 2 times a translation by 3 moves x by 6; the other order
// moves it by 3.
PicturePlacement operator*(const PicturePlacement& a, const PicturePlacement& b) {
    const double* x = a.m;
    const double* y = b.m;
    return PicturePlacement{{x[0] * y[0] + x[1] * y[3], x[0] * y[1] + x[1] * y[4],
                             x[0] * y[2] + x[1] * y[5] + x[2], x[3] * y[0] + x[4] * y[3],
                             x[3] * y[1] + x[4] * y[4], x[3] * y[2] + x[4] * y[5] + x[5]}};
}

DPoint applyPlacement(const PicturePlacement& p, DPoint point) {
    return DPoint{p.m[0] * point.x + p.m[1] * point.y + p.m[2],
                  p.m[3] * point.x + p.m[4] * point.y + p.m[5]};
}

PicturePlacement translationPlacement(double dx, double dy) {
    return PicturePlacement{{1.0, 0.0, dx, 0.0, 1.0, dy}};
}

PicturePlacement scalingPlacement(double sx, double sy) {
    return PicturePlacement{{sx, 0.0, 0.0, 0.0, sy, 0.0}};
}

PicturePlacement rotationPlacement(double radians) {
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return PicturePlacement{{c, -s, 0.0, s, c, 0.0}};
}

PicturePlacement placementThrough(DPoint p0, DPoint p1, DPoint p2) {
    // The columns are the images of the unit steps, p1 − p0 and p2 − p0. Three points on one line
    // give a singular map, which is not refused here.
    return PicturePlacement{{p1.x - p0.x, p2.x - p0.x, p0.x, p1.y - p0.y, p2.y - p0.y, p0.y}};
}

bool invertPlacement(const PicturePlacement& p, PicturePlacement* out) {
    const double* m = p.m;
    const double det = m[0] * m[4] - m[1] * m[3];
    // Only an exact zero counts as singular; the second test catches overflow and NaN.
    if (det == 0.0 || !std::isfinite(det)) {
        return false;
    }
    // The new translation is the old one sent through the inverted linear part and negated: x → 2x
    // + 6 becomes x → 0.5x − 3.
    const double a = m[4] / det;
    const double b = -m[1] / det;
    const double d = -m[3] / det;
    const double e = m[0] / det;
    *out = PicturePlacement{{a, b, -(a * m[2] + b * m[5]), d, e, -(d * m[2] + e * m[5])}};
    return true;
}

PicturePlacement centredPlacement(DPoint centre, double sx, double sy, double radians,
                                  double width, double height) {
    // The image's middle is first moved to the origin, so scaling and turning leave it in place
    // until the last step carries it to `centre`.
    return translationPlacement(centre.x, centre.y) * rotationPlacement(radians) *
           scalingPlacement(sx, sy) * translationPlacement(-width / 2, -height / 2);
}

bool parallelogramPlacement(DPoint a, DPoint b, DPoint c, double width, double height,
                            PicturePlacement* out) {
    // The fourth corner, top-right, falls at a + b − c: (0,0), (4,3) and (0,3) put it at (4,0).
    if (width * height == 0.0 || b == c || a == c) {
        return false;
    }
    *out = PicturePlacement{{(b.x - c.x) / width, (c.x - a.x) / height, a.x, (b.y - c.y) / width,
                             (c.y - a.y) / height, a.y}};
    return true;
}

PicturePlacement rectPlacement(double left, double top, double right, double bottom,
                               double width, double height) {
    // A right edge left of the left one gives a negative scale, which mirrors the image.
    const double sx = width != 0.0 ? (right - left) / width : 1.0;
    const double sy = height != 0.0 ? (bottom - top) / height : 1.0;
    return translationPlacement(left, top) * scalingPlacement(sx, sy);
}

PicturePlacement scalePlacementAbout(const PicturePlacement& p, DPoint fixedPixel, double sx,
                                     double sy) {
    // Factors to the right of p act on pixels before it, so `fixedPixel` keeps its place in the
    // sketch.
    return p * translationPlacement(fixedPixel.x, fixedPixel.y) * scalingPlacement(sx, sy) *
           translationPlacement(-fixedPixel.x, -fixedPixel.y);
}

PicturePlacement rotatePlacementAbout(const PicturePlacement& p, DPoint fixed, double radians) {
    // Here the factors stand left of p and act on its result, so `fixed` is a sketch point.
    return translationPlacement(fixed.x, fixed.y) * rotationPlacement(radians) *
           translationPlacement(-fixed.x, -fixed.y) * p;
}

}  // namespace trellion
