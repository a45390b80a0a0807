// Running compiled code for one value of the variable.
#pragma once

#include "compute/expressions/expression_owner.h"
#include "compute/expressions/expression_tokens.h"

namespace trellion {

// The value stack of one evaluation; the compiler's nesting limit keeps code within it.
inline constexpr int kEvaluationStackSize = 25;

// Evaluates `code` owned by `owner` (its parents and sketch units), with the
// variable's value or null. 1 with *result written, 0 when undefined (result
// untouched). No value on the way is a negative zero. Allocates nothing.
int evaluateExpression(const CalcCode& code, const ExpressionOwner& owner, const double* variable,
                       double* result);

}  // namespace trellion
