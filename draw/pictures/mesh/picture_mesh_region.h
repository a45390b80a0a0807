// The pick region of a custom-transformed picture's mesh (shape class 7):
// its cells drawn by the picture-on-quadrilateral drawer, on screen and in
// the output passes, and its hit and marquee tests, which skip blocks of 64
// cells by their bounding box.
#pragma once

#include <cstdint>

#include "core/rect16.h"

namespace trellion {

struct PictureMeshCell;

// Whether the point lies in a defined cell's quadrilateral.
bool meshCellsHit(const PictureMeshCell* cells, int count, Point16 point);
// Whether one of a defined cell's edges meets the rectangle.
bool meshCellsMeetRect(const PictureMeshCell* cells, int count, const Rect16& rect);

void installPictureMeshRegion();

}  // namespace trellion
