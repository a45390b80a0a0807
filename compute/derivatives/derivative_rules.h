// The rewrite rules of the differentiator, grouped by the opcode of the node
// where they are tried, and the order terms and factors are kept in.
#pragma once

#include "compute/derivatives/derivative_code.h"

namespace trellion {

// Bits of the mode word: bit 0 always; bit 2 while a node is visited before
// its operands, bit 3 after them. Leaves get bit 0 alone.
inline constexpr unsigned kModeBase = 1;
inline constexpr unsigned kModeBefore = 4;
inline constexpr unsigned kModeAfter = 8;

// Finds the first rule of the node's group (or the default group) whose
// pass mask holds every bit of `mode` and that matches at `node`. On a match
// `replacement` holds the code that replaces positions *replaceBegin to
// node.end (constants it needs are already in the pool), and true is
// returned; the work's status tells whether the replacement could be made.
// With replacement null only the match is tested and nothing changes.
bool matchRewriteRules(DerivativeWork& work, Sub node, unsigned mode,
                       WorkArray<ExprToken>* replacement, int* replaceBegin);

// Negative, zero or positive as term t0 stands before, with or after t1
// when both are terms of one sum.
int compareTerms(DerivativeWork& work, Sub t0, Sub t1);
// The same for factors of one product.
int compareFactors(DerivativeWork& work, Sub f0, Sub f1);

// The step of the central difference the rules write for a function defined from data.
inline constexpr double kDataFunctionStep = 0.05;

}  // namespace trellion
