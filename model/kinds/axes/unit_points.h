// The unit points of coordinate systems: points one unit from an origin that
// give an axis its unit (constructions 60 to 65). The horizontal, vertical and
// rectangular ones keep their unit distance in pixels as construction data.
#pragma once

#include "model/constraints/constraint.h"

namespace trellion {

struct GObj;

void installUnitPoints();

bool isUnitPointConstruction(ConstraintId constraint);

// A dragged unit point re-placed on its axis, its unit distance (at least
// 0.1 pixel, so the axis keeps a unit) stored.
void recomputeUnitPoint(GObj* point);

}  // namespace trellion
