// The values of a function read from a picture: the picture's width cut into
// bins about one image pixel wide each, and in each bin the top edge (the
// smallest sketch y) of the opaque pixels placed there.
#pragma once

namespace trellion {

struct GObj;
struct PictureValueSampling;

// False when the picture is undefined, has no pixels, or gives fewer than two
// bins; every defined flag is cleared first.
bool samplePictureValues(const GObj* picture, PictureValueSampling* out);

}  // namespace trellion
