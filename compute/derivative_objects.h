// Derivative objects in the sketch: the Derivative command, the derivatives
// that depend on a function, and re-deriving them after it changed.
#pragma once

#include <vector>

#include "compute/differentiate.h"

namespace trellion {

struct GObj;

// The function object as the differentiator sees it.
DerivativeSource derivativeSourceOf(GObj* function);

// The derivatives of `function`, and theirs, in construction order.
void collectDerivativesOf(GObj* function, std::vector<GObj*>& derivatives);

// Differentiates each derivative again (see rederiveDerivatives).
VqdErrTag rederiveDerivativeObjects(const std::vector<GObj*>& derivatives);

// The Derivative command: a derivative of each selected function, made in
// one undo record, first approximately, then re-derived exactly. When a
// function uses trigonometry and the angle unit is not radians, alert 144
// may switch the sketch to radians first. The last derivative made, or null.
GObj* newDerivative();

}  // namespace trellion
