// Derivative objects in the sketch: the Derivative command, the derivatives
// that depend on a function, and re-deriving them after it changed.
#pragma once

#include <vector>

#include "compute/calculations/expression_redefinition.h"
#include "compute/derivatives/differentiate.h"
#include "compute/derivatives/rederive_derivatives.h"

namespace trellion {

struct GObj;

// The function object as the differentiator sees it.
DerivativeSource derivativeSourceOf(GObj* function);

// The derivatives of `function`, and theirs, in construction order.
void collectDerivativesOf(GObj* function, std::vector<GObj*>& derivatives);

// The redefinition that gives `derivative` a new derivative definition (its
// function stays parent 0, with the function's notation).
ExpressionRedefinition derivativeRedefinition(GObj* derivative,
                                              const DerivativeDefinition& definition);

// Differentiates each derivative again (see rederiveDerivatives).
VqdErrTag rederiveDerivativeObjects(const std::vector<GObj*>& derivatives, bool undoable = true);

// The Derivative command: a derivative of each selected function, made in
// one undo record, first approximately, then re-derived exactly. When a
// function uses trigonometry and the angle unit is not radians, alert 144
// may switch the sketch to radians first. The last derivative made, or null.
GObj* newDerivative();

}  // namespace trellion
