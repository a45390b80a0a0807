// Recomputing a family of loci (a locus of a locus) at growing counts, both
// loci taking the same count. The inner locus is sampled again for every
// sample of the outer one, so without a budget the cost grows as the square
// of the count; past the budget it grows only with the outer count itself.
// Goal: the recompute at 250,000 x 250,000 well under two seconds.
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/family_of_loci.h"

namespace {

using namespace trellion;

void recomputeFamilyOfLoci(benchmark::State& state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    bench::BenchEngine engine;
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    const testing::FamilyOfLoci family = testing::buildFamilyOfLoci(count, count);
    if (family.outer == nullptr) {
        state.SkipWithError("the family could not be made");
    } else {
        endSamplingWork();
        std::int64_t evaluations = 0;
        for (auto _ : state) {
            recomputeGObj(family.outer, nullptr, false);
            evaluations += endSamplingWork().evaluations;
        }
        benchmark::DoNotOptimize(family.outer->screenBox);
        state.counters["evaluations"] = benchmark::Counter(
            static_cast<double>(evaluations), benchmark::Counter::kAvgIterations);
    }
    setCurrentSketch(nullptr);
    freeSketch(sketch);
}

}  // namespace

BENCHMARK(recomputeFamilyOfLoci)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
