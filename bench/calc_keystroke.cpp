// One keystroke in the calculator on a 256-token row: the token inserted (or
// removed) in the middle, the key states from trial compiles, the preview
// and the relayout of the expression line. The second run has a tail that
// does not compile, so the preview drops tokens until the row compiles.
// Goal: under 1 ms a keystroke on one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_engine.h"
#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_editor_view.h"
#include "document/engine_startup.h"
#include "model/object_model_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace {

using namespace trellion;

constexpr int kRowLength = 256;

// 1 + 2 + 3 ... in 256 tokens; with `brokenTail` the last two are "+ ×".
std::vector<ExprToken> row(bool brokenTail) {
    std::vector<ExprToken> tokens;
    for (int i = 0; static_cast<int>(tokens.size()) < kRowLength - 1; ++i) {
        tokens.push_back(static_cast<ExprToken>(1 + i % 9));
        tokens.push_back(kOpAdd);
    }
    tokens.resize(kRowLength - 1);
    tokens.push_back(brokenTail ? kOpMultiply : ExprToken{5});
    return tokens;
}

void keystroke(benchmark::State& state, bool brokenTail) {
    bench::startBenchEngine();
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    std::vector<ExprToken> tokens = row(brokenTail);
    CalcEditStart start;
    start.row = {kFormPlainCalculation, kRowLength, tokens.data()};
    beginCalcEdit(start);
    setCalcTextArea({0, 0, 400, 200});
    setCalcSelection(kRowLength / 2, kRowLength / 2);
    layoutCalcExpression();
    for (auto _ : state) {
        // A digit after a digit, then backspace: two keystrokes, each
        // followed by what the dialog does after a key.
        insertCalcToken(7);
        updateCalcPreview();
        layoutCalcExpression();
        handleCalcEditKey(kCalcKeyBackspace, false);
        updateCalcPreview();
        layoutCalcExpression();
        benchmark::DoNotOptimize(getCalcStatusBlock());
    }
    state.SetItemsProcessed(2 * state.iterations());
    abandonCalcEdit();
    setCurrentSketch(nullptr);
    freeSketch(sketch);
    bench::stopBenchEngine();
}

void BM_CalcKeystroke(benchmark::State& state) {
    keystroke(state, false);
}
void BM_CalcKeystrokeBrokenTail(benchmark::State& state) {
    keystroke(state, true);
}

}  // namespace

BENCHMARK(BM_CalcKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcKeystrokeBrokenTail)->Unit(benchmark::kMicrosecond);
