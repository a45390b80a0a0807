// The affine map of a picture's image pixels (u, v) onto the sketch plane:
// x = m0·u + m1·v + m2, y = m3·u + m4·v + m5. Products read right to left:
// `a * b` applies b first. Pure arithmetic, so the kind's geometry is
// testable without objects.
#pragma once

#include "model/objects/dpoint.h"

namespace trellion {

struct PicturePlacement {
    double m[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    friend bool operator==(const PicturePlacement&, const PicturePlacement&) = default;
};

PicturePlacement operator*(const PicturePlacement& a, const PicturePlacement& b);
DPoint applyPlacement(const PicturePlacement& p, DPoint point);

PicturePlacement translationPlacement(double dx, double dy);
PicturePlacement scalingPlacement(double sx, double sy);
// Positive angles turn clockwise on screen (y grows downward).
PicturePlacement rotationPlacement(double radians);
// The affine map that takes (0, 0), (1, 0), (0, 1) to p0, p1, p2.
PicturePlacement placementThrough(DPoint p0, DPoint p1, DPoint p2);

// False (and `out` untouched) when the map is singular.
bool invertPlacement(const PicturePlacement& p, PicturePlacement* out);

// Centred on `centre`, scaled in the image's axes, then rotated.
PicturePlacement centredPlacement(DPoint centre, double sx, double sy, double radians,
                                  double width, double height);
// Top-left on a, bottom-right on b, bottom-left on c; false when the image
// is empty or b = c or a = c.
bool parallelogramPlacement(DPoint a, DPoint b, DPoint c, double width, double height,
                            PicturePlacement* out);
// The rectangle (left, top)–(right, bottom) for an image of that size; an
// empty image side scales by 1.
PicturePlacement rectPlacement(double left, double top, double right, double bottom,
                               double width, double height);

// Scaled in image pixels about an image point; rotated in sketch
// coordinates about a sketch point.
PicturePlacement scalePlacementAbout(const PicturePlacement& p, DPoint fixedPixel, double sx,
                                     double sy);
PicturePlacement rotatePlacementAbout(const PicturePlacement& p, DPoint fixed, double radians);

}  // namespace trellion
