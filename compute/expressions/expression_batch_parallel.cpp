/*
 * Spreads one batch evaluation over the worker pool. Each worker gets a record with the shared
 * program and arrays and its own range, and the ranges do not overlap, so workers write values and
 * flags without locking. When no job can be had, the whole range runs on the calling thread.
 */
#include "compute/expressions/expression_batch_parallel.h"

#include "core/tasks/worker_pool.h"

namespace trellion {

namespace {

constexpr int kArgumentsPerWorker = 1024;

struct BatchSlice {
    const ExprProgram* program;
    int n;
    const double* arguments;
    bool range;
    int begin;
    int end;
    double* values;
    std::uint8_t* defined;
};

void runSlice(void* record) {
    const BatchSlice& s = *static_cast<const BatchSlice*>(record);
    evaluateExpressionBatchSlice(*s.program, s.n, s.arguments, s.range, s.begin, s.end, s.values,
                                 s.defined);
}

}  // namespace

void evaluateExpressionBatchOnPool(const ExprProgram& program, int n, const double* arguments,
                                   bool range, double* values, std::uint8_t* defined) {
    ParallelJob job;
    const std::int32_t count =
        beginParallelJob(&job, n / kArgumentsPerWorker + 1, sizeof(BatchSlice));
    if (count == 0) {
        evaluateExpressionBatch(program, n, arguments, range, values, defined);
        return;
    }
    // Slices start on whole batches, where a single run starts its batches.
    const long long batches = (n + kBatchSize - 1) / kBatchSize;
    for (std::int32_t i = 0; i < count; ++i) {
        // With 10 batches and 3 workers the slices start at batches 0, 3 and 6. The product is
        // taken in long long, so it cannot overflow an int.
        const int begin = static_cast<int>(batches * i / count) * kBatchSize;
        // The last slice ends at n itself, since the final batch may be partly filled.
        const int end =
            i + 1 == count ? n : static_cast<int>(batches * (i + 1) / count) * kBatchSize;
        *parallelJobRecord<BatchSlice>(job, i) =
            BatchSlice{&program, n, arguments, range, begin, end, values, defined};
    }
    runParallelJob(runSlice, &job);
    endParallelJob(&job);
}

}  // namespace trellion
