// Writing a differentiator's postfix code back as a token row.
#pragma once

#include "compute/derivatives/derivative_code.h"

namespace trellion {

// The tokens of the work's code, from its last opcode: the right operand of
// + − × first, a number with "%.7g" (an exponent as (m × 10 ^ e)), angle and
// distance constants in the sketch's units with their suffix, the
// derivative's references as reference and call tokens. False when the code
// holds what no token row can say (a derivative still to be taken, a number
// that is not finite) or memory runs out.
bool codeToTokens(DerivativeWork& work, WorkArray<ExprToken>* tokens);

// The tokens of one number printed with "%.7g", followed by `suffix` when it
// is not 0; false for a number that is not finite.
bool numberToDerivativeTokens(double value, ExprToken suffix, WorkArray<ExprToken>* tokens);

}  // namespace trellion
