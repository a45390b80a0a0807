// Computing transformed images: the compute of the transformation
// constructions hands the parameters and the transformation kind's math
// function to the pre-image's kind, whose image operation maps its geometry.
#pragma once

namespace trellion {

struct GObj;

// The compute of the translations, rotations, dilations and reflections
// (constructions 20 to 41) and of the unit point of construction 62.
void computeTransformedImage(GObj* image, GObj* const* parents);

// Engine start-up: the compute of those constructions, and the points and
// straights that parameters are read from.
void installTransformations();

}  // namespace trellion
