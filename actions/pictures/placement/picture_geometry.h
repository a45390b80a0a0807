// A picture object's corners and bounds from its placement, and the
// placements its constraints compute: hung on a point (96), centred on a
// point (97), between two points (98), across three points (99), cropped by
// a polygon (100), and the image under a transformation.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "model/kinds/transform_math.h"
#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;
struct PicturePlacement;

// Corners and bounds from the placement. A corner beyond ±30000 leaves the
// picture undefined and nothing else changed; a flat rounded box is
// undefined too. Returns the defined flag.
bool updatePictureGeometry(GObj* picture);
void setPicturePlacementFromRect(double left, double top, double right, double bottom,
                                 GObj* picture);
// Moves the bounds' top-left (margin included) to (x, y).
void movePictureTo(double x, double y, GObj* picture);
// The centred picture's extra data from its corners.
void updatePictureScale(GObj* picture);
// The inverse placement for the current compute count; null when singular.
const PicturePlacement* currentPictureInverse(GObj* picture);
// Corner i rounded half up and clamped to ±30000.
Point16 pictureCornerPoint(const GObj* picture, int corner);

// The extra data {sx, sy, a} of a centred picture.
struct PictureScale {
    double sx = 1.0;
    double sy = 1.0;
    double radians = 0.0;
};
PictureScale pictureScaleOf(const GObj* picture);
void setPictureScale(GObj* picture, const PictureScale& scale);

void computePictureHung(GObj* picture, GObj* const* parents);
void computePictureCentred(GObj* picture, GObj* const* parents);
void computePictureBetween(GObj* picture, GObj* const* parents);
void computePictureAcross(GObj* picture, GObj* const* parents);
void computePictureCropped(GObj* picture, GObj* const* parents);

// Kind slot 15: the image's placement is the transformation of the source's.
void transformPictureImage(GObj* source, GObj* image, const void* params, TransformMath math);

}  // namespace trellion
