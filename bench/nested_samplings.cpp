// Recomputing work whose cost is a product of counts other than a locus of a
// locus (bench/family_of_loci.cpp): a locus of a point an iteration moves,
// which runs the iteration's levels again in each of its samples, and an
// iteration of a family of loci, which samples both loci again for each of
// its images. Without a budget the cost grows as the product of the counts;
// past it, it stays flat. Goal: each well under two seconds at the largest
// counts the dialogs allow (250,000 samples, 100,000 iterations).
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/nested_samplings.h"

namespace {

using namespace trellion;

// Recomputes `object` once per round; the evaluations counted per round.
template <typename Made>
void recomputeRounds(benchmark::State& state, GObj* object, const Made& made) {
    if (object == nullptr || made.map == nullptr) {
        state.SkipWithError("the sketch could not be made");
        return;
    }
    endSamplingWork();
    std::int64_t evaluations = 0;
    for (auto _ : state) {
        recomputeGObj(object, nullptr, false);
        evaluations += endSamplingWork().evaluations;
    }
    benchmark::DoNotOptimize(object->screenBox);
    state.counters["evaluations"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kAvgIterations);
}

// Arguments: the iteration's depth, the locus's samples.
void recomputeLocusOfIteration(benchmark::State& state) {
    bench::BenchEngine engine;
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    const testing::IteratedLocus made = testing::buildLocusOfIteration(
        static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
    endSamplingWork();
    recomputeRounds(state, made.locus, made);
    setCurrentSketch(nullptr);
    freeSketch(sketch);
}

// Arguments: the iteration's depth, the count of both loci.
void recomputeIteratedFamily(benchmark::State& state) {
    bench::BenchEngine engine;
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    const auto count = static_cast<std::int32_t>(state.range(1));
    const testing::IteratedFamily made =
        testing::buildIteratedFamily(static_cast<std::int32_t>(state.range(0)), count, count);
    endSamplingWork();
    recomputeRounds(state, made.map, made);
    setCurrentSketch(nullptr);
    freeSketch(sketch);
}

}  // namespace

BENCHMARK(recomputeLocusOfIteration)
    ->Args({10, 1000})
    ->Args({100, 1000})
    ->Args({100, 10000})
    ->Args({1000, 10000})
    ->Args({100000, 250000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK(recomputeIteratedFamily)
    ->Args({10, 100})
    ->Args({10, 1000})
    ->Args({100, 1000})
    ->Args({100000, 250000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
