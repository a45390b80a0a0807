// Forming a transformation's parameters from its image's parents and stored
// extra data, and running a drag of an image back onto its pre-image.
#pragma once

#include "model/objects/dpoint.h"
#include "model/transform/transform_params.h"
#include "model/transform/transform_rows.h"

namespace trellion {

struct GObj;

// The row of the image's construction; null when it is no transformation.
const TransformRow* imageTransformRow(const GObj* image);

// The number of the image's parents (the pre-image and the parameter parents).
int transformParentCount(const GObj* image);

// True when every parameter could be formed. The first parent is the
// pre-image; the parameter parents follow in flag order. `parents` is the
// image's parent list: a list too short for its row forms nothing.
bool computeTransformParams(GObj* const* parents, const GObj* image, TransformParams& out);

// One step of a drag: a displacement (translating), an angle as cosine and
// sine (rotating) or a factor (dilating), and the reference point the angle
// and factor act about.
struct DragStep {
    double dx = 0;
    double dy = 0;
    double cosA = 1;
    double sinA = 0;
    double factor = 1;
    DPoint reference{};
};

// Maps a drag step of an image back onto its pre-image under the inverse of
// the image's transformation (modes 0 translate, 1 rotate, 2 dilate). False,
// with the image made undefined and nothing mapped, when the parameters
// cannot be formed.
bool applyTransformToGObj(int mode, DragStep& step, GObj* image, GObj* const* parents);

}  // namespace trellion
