// The pick region of pictures (shape class 6): a locus or an iterated image
// of a picture keeps one 64-byte record per copy (its placement, its bounds
// and whether it is defined), draws each copy of the picture's image where
// the record puts it, and hit-tests each copy's quadrilateral.
#pragma once

#include <cstdint>

#include "actions/pictures/placement/picture_placement.h"
#include "core/rect16.h"

namespace trellion {

struct GObj;

struct PictureRegionRecord {
    PicturePlacement placement;
    // The picture's bounds without their margin.
    Rect16 bounds;
    std::int32_t defined = 0;
    std::int32_t reserved = 0;
};
static_assert(sizeof(PictureRegionRecord) == 64);

PictureRegionRecord pictureRegionRecordOf(const GObj* picture);
// Whether the point lies in the copy the record places of an image of
// width × height pixels.
bool pictureRegionRecordHit(const PictureRegionRecord& record, int width, int height,
                            Point16 point);

void installPicturePickRegion();

}  // namespace trellion
