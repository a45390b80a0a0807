// The rendering step of a picture cropped to a polygon: the source image's
// pixels inside the polygon, as an image of their own just large enough to
// hold them, and where that image lies in the source.
#pragma once

#include <QPoint>

#include "draw/port/segment_clip.h"

namespace trellion {

struct ImageRecord;

// `points` are in the source's pixels. Their bounding box (floor of the
// least, ceiling of the greatest, held to the source image) is the cropped
// image's size; false when nothing of it remains. Otherwise `destination`
// holds the source's pixels inside the polygon, transparent elsewhere (its
// image kept when the size is unchanged, its encoded bytes dropped), and
// `origin` the box's top-left.
bool pictureQuadBounds(const ImageRecord& source, int count, const PointD* points,
                       ImageRecord* destination, QPoint* origin);

}  // namespace trellion
