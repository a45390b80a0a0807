// The pixels of a picture inside a polygon, as an image of their own: what a
// picture cropped by a polygon interior shows.
#pragma once

#include <vector>

#include "model/objects/dpoint.h"

namespace trellion {

// Renders the source image inside the polygon (in source pixels) into a new
// unique image-table entry that takes the place of *croppedIndex (the old
// one released); `origin` gets the crop's top-left in source pixels. False,
// with nothing changed, when the polygon leaves no pixels of the source or
// memory runs out.
bool cropPictureImage(int sourceIndex, const std::vector<DPoint>& polygon, int* croppedIndex,
                      DPoint* origin);

// A unique copy of an image-table entry; 0 when there is none or memory runs
// out.
int copyImageAsUnique(int index);

}  // namespace trellion
