// Defining derivative objects: differentiating their function, compiling
// the result, and re-deriving them after their functions change.
#pragma once

#include "compute/derivatives/differentiate.h"
#include "compute/expressions/expression_compiler.h"

namespace trellion {

// A compiled derivative definition: tokens, code and the parent objects in
// the order the code numbers them (the function first).
struct DerivativeDefinition {
    CalcTokens tokens;
    CalcCode code;
    DerivativeParents parents;
    // Exact (ExactDerivative) or the central difference (ApproxDerivative).
    bool exact = false;
};
void freeDerivativeDefinition(DerivativeDefinition* definition);

// Differentiates and compiles. An exact result that does not compile is
// too complex (134), so its derivative keeps the approximate definition.
VqdErrTag defineDerivative(BusyProgress* progress, const DerivativeSource& function, bool exact,
                           DerivativeDefinition* definition);

// A derivative object as the object model shows it to re-derivation.
class DerivativeObject {
  public:
    virtual ~DerivativeObject() = default;
    // The function it differentiates: its first parent.
    virtual DerivativeSource function() const = 0;
    // Replaces its definition through the undoable redefinition, with the
    // genus the definition's exactness gives and the function's notation.
    // Takes over the definition's arrays, freeing and clearing them whether
    // it succeeds or not; 0 or a result code.
    virtual VqdErrTag redefine(DerivativeDefinition* definition) = 0;
};

// Differentiates every derivative of the list again (exactly unless its
// function is defined from data), under one busy progress. The first failure
// stops the loop, keeps that derivative's definition and is shown: out of
// memory as alert 134, anything else as its own alert. Returns that result.
VqdErrTag rederiveDerivatives(DerivativeObject* const* derivatives, int count);

}  // namespace trellion
