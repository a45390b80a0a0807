// Batch evaluation of typical plot functions over one million arguments, on
// one core and on the worker pool, beside muparser's bulk evaluation of the
// same expressions (on one thread, and on all of them through its OpenMP loop).
#include <benchmark/benchmark.h>
#include <muParser.h>
#include <omp.h>

#include <thread>
#include <vector>

#include "bench/bench_engine.h"
#include "compute/expressions/expression_batch_parallel.h"
#include "compute/expressions/expression_program.h"
#include "core/memory/memory_reserve.h"
#include "expression_test_objects.h"
#include "model/geometry/display_units.h"

namespace {

using namespace trellion;

constexpr int kArguments = 1000000;

// The same function in two notations: ours may leave a multiplication implied, as in 3x^3 or
// 0.5sin(3x), where the muparser text spells out each `*`. Change both together, or the two
// benchmarks time different work.
struct PlotFunction {
    const char* ours;
    const char* muparser;
};
const PlotFunction kFunctions[] = {
    {"3x^3-2x^2+x-5", "3*x^3-2*x^2+x-5"},
    {"sin(x)*cos(2x)+0.5sin(3x)", "sin(x)*cos(2*x)+0.5*sin(3*x)"},
    {"sqrt(1+(x/(1+abs(x)))^2)*ln(2+sin(x/2))", "sqrt(1+(x/(1+abs(x)))^2)*ln(2+sin(x/2))"},
};
// Matched to kFunctions by index, so both arrays need the same order and length.
const char* kLabels[] = {"polynomial", "trigonometric", "nested"};

std::vector<double> arguments() {
    std::vector<double> xs(kArguments);
    for (int j = 0; j < kArguments; ++j) {
        // Even steps of 0.00002 from -10 up to, but not including, 10: j = 500000 gives 0 and the
        // last j gives 9.99998. The 20.0 comes first so that the division is done in doubles.
        xs[j] = -10.0 + 20.0 * j / kArguments;
    }
    return xs;
}

// Member order matters: the engine is constructed before the object that is compiled under it and
// destroyed after it, and the destructor body releases the program while both still exist.
class CompiledFunction {
  public:
    explicit CompiledFunction(const char* text) {
        object_.define(kFormYOfX, text, {});
        bool undefined = false;
        program_ = object_.program(&undefined);
    }
    ~CompiledFunction() { releaseExpressionProgram(program_); }
    const ExprProgram& program() const { return *program_; }

  private:
    bench::BenchEngine engine_;
    testing::TestObject object_;
    ExprProgram* program_ = nullptr;
};

void setItems(benchmark::State& state) {
    // One item is one argument evaluated, so items_per_second compares directly between the two
    // benchmarks.
    state.SetItemsProcessed(state.iterations() * kArguments);
    state.SetLabel(kLabels[state.range(0)]);
}

// range(1): 0 on the calling thread, 1 on the worker pool.
void BM_BatchProgram(benchmark::State& state) {
    const CompiledFunction f(kFunctions[state.range(0)].ours);
    const auto run = state.range(1) == 0 ? evaluateExpressionBatch : evaluateExpressionBatchOnPool;
    const std::vector<double> xs = arguments();
    std::vector<double> values(kArguments);
    std::vector<std::uint8_t> defined(kArguments);
    for (auto _ : state) {
        run(f.program(), kArguments, xs.data(), false, values.data(), defined.data());
        benchmark::DoNotOptimize(values.data());
    }
    setItems(state);
}

// range(1) threads for muparser's OpenMP loop.
void BM_MuparserBulk(benchmark::State& state) {
    std::vector<double> xs = arguments();
    std::vector<double> values(kArguments);
    mu::Parser parser;
    // Bulk evaluation treats the bound address as an array and reads xs[j] for result j, so xs
    // must hold kArguments values and must not reallocate while the parser is in use.
    parser.DefineVar("x", xs.data());
    parser.SetExpr(kFunctions[state.range(0)].muparser);
    omp_set_num_threads(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        parser.Eval(values.data(), kArguments);
        benchmark::DoNotOptimize(values.data());
    }
    setItems(state);
}

// Wall time is used because the default CPU time covers just the calling thread and would miss the
// pool's work.
BENCHMARK(BM_BatchProgram)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MuparserBulk)
    ->ArgsProduct({{0, 1, 2}, {1, static_cast<long>(std::thread::hardware_concurrency())}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
