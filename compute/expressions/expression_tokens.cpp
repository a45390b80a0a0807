/*
 * Frees both arrays of a compiled calculation, then leaves null pointers and zero counts in its
 * record.
 */
#include "compute/expressions/expression_tokens.h"

#include "core/memory/memory_reserve.h"

namespace trellion {

void freeExpressionCode(CalcCode* code) {
    freeWithReserve(code->ops);
    freeWithReserve(code->constants);
    code->ops = nullptr;
    code->constants = nullptr;
    code->opCount = 0;
    code->constCount = 0;
}

}  // namespace trellion
