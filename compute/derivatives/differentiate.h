// Symbolic differentiation: a function's code is put into a derivative
// template and rewritten by rules until no rule applies, then written back
// as tokens; when that fails, or the function is defined from data, the
// derivative is a central difference.
#pragma once

#include <cstdint>

#include "compute/expressions/expression_owner.h"
#include "compute/expressions/expression_tokens.h"
#include "core/result_codes.h"

namespace trellion {

// The limits that bound rewriting of expressions that grow without end.
inline constexpr int kMaxRewritePasses = 20000;
inline constexpr int kMaxRewritesPerNode = 300;
// Working code deeper or longer than this is too complex.
inline constexpr int kMaxDerivativeDepth = 1000;
inline constexpr int kMaxDerivativeOps = 20000;

// The function a derivative differentiates, as the object model shows it.
struct DerivativeSource {
    // The function object: reference 0 of the result.
    const void* object = nullptr;
    // Its form (0 to 3); the result takes it.
    std::int32_t form = kFormYOfX;
    // Its code and the owner that resolves its parents, or its data.
    ParentFunction function;
};

// The busy progress of one long computation: steps go to the shell's
// progress through computeServices(); a cancel is remembered.
struct BusyProgress {
    bool cancelled = false;
};
// False once the user has cancelled.
bool stepBusyProgress(BusyProgress* progress);
void endBusyProgress(BusyProgress* progress);

// The objects a derivative's tokens refer to, by reference number; entry 0
// is the function.
struct DerivativeParents {
    const void** objects = nullptr;
    std::int32_t count = 0;
};
void freeDerivativeParents(DerivativeParents* parents);

// What one differentiation did, for tests and measurements.
struct DifferentiationStats {
    int passes = 0;
    int rewrites = 0;
    // The longest the working code grew, in opcodes.
    int peakOps = 0;
};

// Differentiates `function` exactly or by the central difference into
// `result` (tokens of the function's form, from the engine allocator) and
// `parents`. 0, or 134 (too complex), 136 (cancelled) or 100 (out of
// memory) with nothing allocated.
VqdErrTag differentiateExpression(BusyProgress* progress, const DerivativeSource& function,
                                  CalcTokens* result, DerivativeParents* parents, bool exact,
                                  DifferentiationStats* stats = nullptr);

}  // namespace trellion
