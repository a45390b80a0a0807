// Numbers the user types into edit fields: a small expression without
// variables (3/4, 2.50, -pi/2), read with the same compiler and evaluator
// as calculations.
#pragma once

#include <cstddef>

#include "compute/expressions/expression_tokens.h"

namespace trellion {

// 1 with *value set when the text (`length` units) is a finite number; 0
// when it does not parse or is undefined or infinite. *typedDecimals: the
// most digits typed after a decimal point in any number of the text, -1 when
// the text holds a division, π or e.
int parseNumberEntry(const char16_t* text, std::size_t length, int* typedDecimals, double* value);

// The most digits after a decimal point in any number of a token row, -1
// when it holds a division, π or e.
int typedDecimalsOf(const ExprToken* tokens, std::size_t count);

}  // namespace trellion
