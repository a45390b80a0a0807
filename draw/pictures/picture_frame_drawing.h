// The frame of a picture (its quadrilateral outlined, with round corner
// handles while it is selected) and what stands in for a picture whose image
// is missing. Both take the four corners, so the picture drawer passes them
// as it has placed them (printing scales them first).
#pragma once

#include <cstdint>

#include "draw/port/segment_clip.h"
#include "model/constraints/constraint.h"

namespace trellion {

struct DrawPort;
struct GObj;

struct PictureFrameShape {
    // Top-left, top-right, bottom-right, bottom-left of the image.
    PointD corners[4];
    ConstraintId construction = constraint::Free;
    // Bit i set: corner i has the larger handle.
    std::uint8_t cornerMask = 0;
};

// Which corners carry handles, bit i for corner i: all four for a free or
// centred picture, only the bottom-right one (the one that sizes it) for a
// picture hung on a point.
std::uint8_t pictureCornersWithHandles(ConstraintId construction);

// The outline in the colour the object's flags give it (the selection
// outline colour only with handles); nothing when there is none to draw.
void drawPictureFrame(DrawPort* port, const GObj* picture, const PictureFrameShape& frame,
                      bool withHandles);

// A translucent fill in the background colour, outlined in red with both
// diagonals.
void drawMissingPicturePlaceholder(DrawPort* port, const PointD (&corners)[4], float opacity);

}  // namespace trellion
