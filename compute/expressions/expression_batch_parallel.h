// Batch programs over many arguments on the worker pool.
#pragma once

#include <cstdint>

#include "compute/expressions/expression_program.h"

namespace trellion {

// Runs `program` over n arguments as evaluateExpressionBatch does, cut into
// slices of whole batches on the worker pool (n / 1024 + 1 workers asked
// for), so the results are the same bits as one run. Falls back to the
// calling thread when the pool cannot be had. Called on the user-interface
// thread.
void evaluateExpressionBatchOnPool(const ExprProgram& program, int n, const double* arguments,
                                   bool range, double* values, std::uint8_t* defined);

}  // namespace trellion
