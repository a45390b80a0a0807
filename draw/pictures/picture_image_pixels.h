// Pixel work on picture images: a recoloured copy (a drawing takes another
// colour), the one colour an image shows when it shows only one, and the
// built-in icons that pictures can be made of.
#pragma once

#include "core/memory/global_memory.h"
#include "model/objects/color_ref.h"

namespace trellion {

struct ImageRecord;

// `destination` becomes a copy of the source whose every pixel that is not
// 0 takes the colour (red in the low byte) and keeps its alpha; it keeps
// no encoded bytes. False (destination untouched) when the copy cannot be
// made.
bool setPictureImagePixels(ImageRecord* destination, const ImageRecord& source, ColorRef colour);
// The colour (red in the low byte) of an image whose pixels all lie near
// one colour; false when they do not.
bool pictureImageSingleColor(const ImageRecord& image, ColorRef* out);

// The image as a packed DIB over the current sketch's background colour
// (white without a sketch); null when there is no image or no memory.
GlobalHandle pictureDibOnBackground(const ImageRecord& image);

// The built-in picture icons, by index.
inline constexpr int kPictureIconCount = 5;
// The resource image of the icon (0 to 4) into the record at its own pixel
// size; false for another index or a resource that is missing or no image.
bool loadPictureIcon(int index, ImageRecord* record);

}  // namespace trellion
