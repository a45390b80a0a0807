// The fixed cost of one parallel job, and a parallel sum against the serial loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

#include "core/tasks/worker_pool.h"

namespace trellion {
namespace {

// hardware_concurrency may return 0 when the count is unknown, so the request is never below two.
std::int32_t allProcessors() {
    return static_cast<std::int32_t>(std::max(2u, std::thread::hardware_concurrency()));
}

void doNothing(void*) {}

// Begin, run an empty function on every worker, end.
void BM_EmptyJobOnAllWorkers(benchmark::State& state) {
    const std::int32_t wanted = allProcessors();
    std::int32_t granted = 0;
    for (auto _ : state) {
        ParallelJob job;
        granted = beginParallelJob(&job, wanted, 8);
        runParallelJob(doNothing, &job);
        endParallelJob(&job);
    }
    // Each iteration begins its own job, so this is the count granted to the last one.
    state.counters["workers"] = granted;
}
// Wall time is what counts here: the default CPU time covers the calling thread, not the workers.
BENCHMARK(BM_EmptyJobOnAllWorkers)->UseRealTime();

// One worker's share: it borrows its part of the array and leaves its result in sum, so the
// workers write no common total.
struct SumSlice {
    const std::int64_t* values;
    std::size_t count;
    std::int64_t sum;
};

void sumSlice(void* record) {
    auto& slice = *static_cast<SumSlice*>(record);
    slice.sum = std::accumulate(slice.values, slice.values + slice.count, std::int64_t{0});
}

// Both sums share this one array, refilled only when the size changes; for 4096 the values run
// from -1000 to 3095. A call with another size changes what earlier references see.
const std::vector<std::int64_t>& sumValues(std::size_t count) {
    static std::vector<std::int64_t> values;
    if (values.size() != count) {
        values.resize(count);
        std::iota(values.begin(), values.end(), std::int64_t{-1000});
    }
    return values;
}

void BM_SerialSum(benchmark::State& state) {
    const auto& values = sumValues(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::accumulate(values.begin(), values.end(), std::int64_t{0}));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * sizeof(std::int64_t));
}

void BM_ParallelSum(benchmark::State& state) {
    const auto& values = sumValues(static_cast<std::size_t>(state.range(0)));
    const std::int32_t wanted = allProcessors();
    std::int32_t granted = 0;
    for (auto _ : state) {
        ParallelJob job;
        granted = beginParallelJob(&job, wanted, sizeof(SumSlice));
        for (std::int32_t i = 0; i < granted; ++i) {
            // Multiplying before dividing makes each slice begin where the previous one ended,
            // with no value lost to rounding. With 4096 values and 3 workers the bounds are 0,
            // 1365, 2730 and 4096.
            const std::size_t begin = values.size() * i / granted;
            const std::size_t end = values.size() * (i + 1) / granted;
            *parallelJobRecord<SumSlice>(job, i) = {values.data() + begin, end - begin, 0};
        }
        runParallelJob(sumSlice, &job);
        // The partial sums are added while the job is still open, since they lie in its records.
        std::int64_t sum = 0;
        for (std::int32_t i = 0; i < granted; ++i) {
            sum += parallelJobRecord<SumSlice>(job, i)->sum;
        }
        endParallelJob(&job);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * sizeof(std::int64_t));
    state.counters["workers"] = granted;
}

BENCHMARK(BM_SerialSum)->Arg(1 << 12)->Arg(1 << 16)->Arg(1 << 20)->Arg(1 << 24);
BENCHMARK(BM_ParallelSum)->Arg(1 << 12)->Arg(1 << 16)->Arg(1 << 20)->Arg(1 << 24)->UseRealTime();

}  // namespace
}  // namespace trellion
