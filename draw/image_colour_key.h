// The transparent colour key of imported images: an image that shows no
// transparency of its own loses the pixels of the key colour (the
// preferences' picture background), matched in the top five bits of each
// channel so that the near misses of a lossy encoding go too.
#pragma once

#include <QImage>

#include <cstdint>

namespace trellion {

struct ImageRecord;

// Whether some pixel has alpha below 255.
bool imageHasTransparency(const QImage& image);

// `key` holds red in its low byte. 0 when the key was applied (whether or
// not a pixel matched); 1 when the image has transparency already and is
// left as it is. The image becomes 32-bit ARGB.
int applyTransparentColorKey(std::uint32_t key, QImage* image);
// The same on a record; when pixels change, its encoded bytes no longer
// say what it shows and are dropped (a save encodes the pixels afresh).
int applyTransparentColorKey(std::uint32_t key, ImageRecord* record);

}  // namespace trellion
