// Number literals inside token rows, and the products a literal implies when
// something follows it without an operator (2π, 3x, 2(x+1), 4sin(x)).
#pragma once

#include <cstdint>

#include "compute/expressions/expression_tokens.h"

namespace trellion {

struct NumberLiteral {
    // Tokens consumed: sign, digits, π or e, unit suffix.
    int consumed = 0;
    // kClassConstant, kClassAngleConstant (radians) or kClassDistanceConstant (pixels).
    int opClass = kClassConstant;
    double value = 0.0;
    // The literal was π or e.
    bool namedConstant = false;
};

// Reads one literal at the start of `tokens` (of which `available` can be
// read); false when none starts there. Distance suffixes convert with the
// pixels per unit of displayUnits().
bool parseNumberTokens(const ExprToken* tokens, int available, NumberLiteral* literal);

// Whether `next`, following a literal, makes a product with it.
bool tokenImpliesProduct(ExprToken next);

// Makes the implied multiplications of the row explicit. False (row unchanged)
// when memory runs out.
bool insertImplicitProducts(CalcTokens* row);

// A plain calculation whose code is one literal, possibly negated, possibly
// written as mantissa × 10 ^ exponent.
bool isNumberLiteralCode(std::int32_t form, const CalcCode& code);

// Whether a name must be bracketed in plain text: it holds one of "+-^*/ ".
bool nameNeedsParentheses(const char16_t* text, int length);

}  // namespace trellion
