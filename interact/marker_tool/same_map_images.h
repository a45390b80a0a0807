// Images under one transformation: two objects made by the same
// transformation from the same parameters, and the image of a point under
// the transformation that made another object. A marker on transformed
// figures is built from images, so that it stays their image.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

// The pre-image of a transformed image; null for anything else.
GObj* preImageOf(const GObj* obj);
// Whether both are images under one transformation (either may be null).
bool imagesUnderSameMap(const GObj* a, const GObj* b);
// The point's image under the transformation that made `image`: an
// existing identical image, or a new one, shown. Null when it cannot be
// made; `status` tells a new object from a found one.
GObj* imageOfPointUnderSameMap(GObj* point, const GObj* image, std::int16_t* status);

}  // namespace trellion
