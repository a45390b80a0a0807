// What the texts about objects ask of calculations, functions and the other
// value objects: their expressions as notation, forms, names and value names,
// and the setter of a parameter's value for in-place editing.
#pragma once

#include "compute/expressions/expression_tokens.h"

namespace trellion {

struct GObj;

// The last operator of the definition a calculation is named by in texts
// (its caption shows the definition itself): a sum, a product, a quotient,
// a power or a negation. 0 for a value named otherwise.
ExprToken shownDefinitionOperator(const GObj* obj);

// Fills the value kinds' entries of the object text services (engine start-up).
void installExpressionTextServices();

}  // namespace trellion
