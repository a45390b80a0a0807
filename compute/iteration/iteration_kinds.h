// The kind operations of `Map` and `IterateImage`.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

// Holds the depth to its limits (the point limit; 20 with several maps,
// lowered while the image count exceeds the point limit) and stores the
// image count.
void settleMapDepth(GObj* map);

// Makes room for `count` records; false when memory runs out (the image
// keeps what it had).
bool resizeIterateImage(GObj* image, std::int32_t count);

// Whether the map is a given of a custom tool being made or applied.
bool isToolGiven(const GObj* map);

// A new pre-image for an image: 13 when the image's shape class does not
// take it.
int iterateImageParentChange(const GObj* image, const GObj* newPreImage);

void installIterationKinds();

}  // namespace trellion
