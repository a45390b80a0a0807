// The exact derivative of functions of about 100 tokens: rewriting to the
// fixed point, writing the tokens and compiling them. Counters give the
// passes, the rewrites and the size of the result in tokens.
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "compute/derivatives/rederive_derivatives.h"
#include "core/memory/memory_reserve.h"
#include "expression_test_objects.h"

namespace {

using namespace trellion;

// The first three are 100 tokens long in the calculator's notation.
const char* const kFunctions[] = {
    "(x^2+1)^3*sin(2*x)+ln(x^2+1)*e^(2*x)+sqrt(x^3+2*x)/(x-3)+Arctan(x/2)*cos(x)^2+(3*x+1)/(x^2+4)"
    "+tan(x/3)*x^4+2^x/x^3+x^5-27",
    "(x+1)^5*(x-2)^3+(2*x+3)^4/(x^2+1)+x^6-3*x^5+2*x^4-x^3+7*x^2-4*x+12+(x^2-1)^2*(x+4)"
    "+(x-5)^3*(x+2)^2+1",
    "sin(cos(x^2+1))*ln(sqrt(x^2+4))+e^(sin(x))*Arcsin(x/9)+log(x^2+3)*tan(x/4)/(1+x^2)+abs(x-1)"
    "+sin(x)*cos(2*x)/(x^2+1)+Arctan(x^3-2*x)*sqrt(x+7)+x/23",
    // Short, but its expansion grows past the working-code limit: how soon
    // the differentiator gives up.
    "((x+1)^7+(x-1)^7)^5",
};
const char* const kLabels[] = {"mixed", "polynomial", "nested", "expanding"};

void BM_ExactDerivative(benchmark::State& state) {
    const bench::BenchEngine engine;
    testing::TestObject f;
    const int tokenCount = static_cast<int>(testing::tokensOf(kFunctions[state.range(0)]).size());
    if (f.define(kFormYOfX, kFunctions[state.range(0)], {}) != 0) {
        state.SkipWithError("the function does not compile");
        return;
    }
    DerivativeSource source;
    source.object = &f;
    source.form = kFormYOfX;
    source.function.kind = ParentFunction::kDefinedByTokens;
    source.function.code = &f.code;
    source.function.owner = &f;
    DifferentiationStats stats;
    int resultTokens = 0;
    bool exact = true;
    for (auto _ : state) {
        CalcTokens tokens;
        DerivativeParents parents;
        if (differentiateExpression(nullptr, source, &tokens, &parents, true, &stats) != 0) {
            exact = false;  // too complex: the caller falls back to the central difference
            continue;
        }
        resultTokens = tokens.count;
        // The caller compiles the result.
        CalcCode code;
        ReferenceList references;
        compileExpression(0, &tokens, &f, &code, &references, nullptr);
        freeExpressionCode(&code);
        freeReferenceList(&references);
        freeWithReserve(tokens.tokens);
        freeDerivativeParents(&parents);
    }
    state.counters["function_tokens"] = tokenCount;
    state.counters["passes"] = stats.passes;
    state.counters["rewrites"] = stats.rewrites;
    state.counters["peak_ops"] = stats.peakOps;
    state.counters["result_tokens"] = resultTokens;
    state.counters["exact"] = exact ? 1 : 0;
    state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_ExactDerivative)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
