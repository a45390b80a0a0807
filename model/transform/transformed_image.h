// Computing transformed images: the compute of the transformation
// constructions hands the parameters and the transformation kind's math
// function to the pre-image's kind, whose image operation maps its geometry.
#pragma once

#include "model/dpoint.h"
#include "model/transform/transform_params.h"

namespace trellion {

struct GObj;

// The argument a kind's image operation receives with mapThroughMath.
struct MathMapping {
    TransformMath math;
    const TransformParams* params;
};
// Maps one point through the math function of a MathMapping.
void mapThroughMath(const void* argument, const DPoint& in, DPoint& out);

// The compute of the translations, rotations, dilations and reflections
// (constructions 20 to 41) and of the unit point of construction 62.
void computeTransformedImage(GObj* image, GObj* const* parents);

// Fills the compute of those constructions.
void installTransformComputes();

}  // namespace trellion
