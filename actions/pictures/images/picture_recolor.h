// Giving a drawing another ink colour: the picture shows a new image of the
// same size whose every painted pixel takes the colour and keeps its alpha,
// and everything that shows the picture takes the colour too.
#pragma once

#include <span>

#include "model/objects/color_ref.h"

namespace trellion {

struct GObj;

// The picture the object stands for shows its image in the colour, and
// takes the colour; derived pictures follow. No undo. 1 when the pixels
// changed, 0 when there is no picture or image, memory runs out, or the
// image already shows the colour.
int replacePictureImageData(GObj* object, ColorRef colour);

// Every object that stands for the picture (down its children) takes the
// picture's colour.
void propagatePictureColor(GObj* picture);

// The drawings the objects stand for (each once; other pictures are left
// as they are) take the colour as one undo step "Change". The number of
// drawings recoloured; 0 makes no undo step.
int recolorDrawings(std::span<GObj* const> objects, ColorRef colour);

}  // namespace trellion
