// The kind data of a picture object: which image of the image table it shows
// and where. The object holds no pixels; its placement maps the image's pixel
// grid onto the sketch, and the four corners and the bounds follow from it.
#pragma once

#include <cstdint>

#include "actions/pictures/placement/picture_placement.h"
#include "model/objects/dpoint.h"
#include "model/objects/gobj.h"

namespace trellion {

struct PictureKindData {
    PicturePlacement placement;
    // Images of (0, 0), (w, 0), (w, h), (0, h): top-left, top-right,
    // bottom-right, bottom-left.
    DPoint corners[4];
    PicturePlacement inverse;
    std::int32_t inverseValid = 0;
    // The compute count the inverse was made at.
    std::int32_t inverseStamp = 0;
    std::int16_t displayWidth = 0;
    std::int16_t displayHeight = 0;
    std::int16_t imageWidth = 0;
    std::int16_t imageHeight = 0;
    // 1-based into the image table; 0: no image.
    std::int32_t imageIndex = 0;
    // Raised whenever the picture shows other pixels.
    std::uint32_t imageVersion = 0;
    // Bit i: corner i is being dragged.
    std::uint32_t handleMask = 0;
    // 1 for pictures placed by points (constraints 96 to 99).
    std::int32_t attached = 0;
};

inline PictureKindData& pictureData(GObj* picture) {
    return *gobjKindData<PictureKindData>(picture);
}
inline const PictureKindData& pictureData(const GObj* picture) {
    return *gobjKindData<PictureKindData>(picture);
}

// The bounds are the corners' box grown by this much on every side.
inline constexpr int kPictureBoundsMargin = 4;
// The largest image side a picture keeps (sizes are 16-bit in memory).
inline constexpr std::int32_t kPictureSizeLimit = 32767;

// The colour class of pictures (a drawing's colour).
inline constexpr int kPictureColourClass = 14;

// The argument of the kind's initialiser: sizes to start from.
struct PictureSetup {
    std::int16_t displayWidth = 0;
    std::int16_t displayHeight = 0;
    std::int16_t imageWidth = 0;
    std::int16_t imageHeight = 0;
};

}  // namespace trellion
