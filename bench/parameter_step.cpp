// Stepping a parameter on which 10,000 shown calculations depend: the new
// literal is written and compiled, and every calculation recomputes once,
// rewrites the value in its caption and lays out what changed through the Qt
// port; the second run leaves captions out.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_engine.h"
#include "bench/gui_application.h"
#include "compute/calculations/expression_object.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "core/memory/list_arena.h"
#include "document/engine_startup.h"
#include "draw/text/font_list.h"
#include "draw/text/installed_font_source.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/genus.h"
#include "model/object_model_state.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"

namespace {

using namespace trellion;

// m0 × 2 + 1, referring to its one parent.
GObj* makeCalculation(GObj* parent) {
    ExprToken row[] = {referenceToken(0), kOpMultiply, 2, kOpAdd, 1};
    StagedExpression staged;
    // The 5 is the number of tokens in the row and has to change with it. The row is a local array
    // passed by pointer, so the staged expression is only usable within this function.
    staged.tokens = {kFormPlainCalculation, 5, row};
    ListRef parents = 0;
    listAppendPointer(&parents, parent);
    GObj* obj = createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, parents);
    // Gives the calculation its value before the first timed step: with the parameter at 1 that is
    // 1 × 2 + 1 = 3.
    recomputeGObj(obj, nullptr, false);
    return obj;
}

void stepParameterDependents(benchmark::State& state, bool captions) {
    const int dependents = static_cast<int>(state.range(0));
    bench::ensureGuiApplication();
    bench::startBenchEngine();
    // The font list receives this local's address; it stays in scope until the engine has stopped.
    InstalledFontSource fonts;
    startFontList(&fonts);
    if (!captions) {
        // Cleared before the first calculation is made, so the hook is absent while the sketch is
        // built as well as during the timed steps.
        setMeasureCaptionRefresh(nullptr);
    }
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    GObj* parameter = newParameterFromValue(1);
    GObj* last = nullptr;
    for (int i = 0; i < dependents; ++i) {
        // Every calculation hangs directly on the parameter, giving a wide fan of dependants and
        // not a chain; the last one serves for the checks below.
        last = makeCalculation(parameter);
    }
    for (auto _ : state) {
        stepParameterValue(parameter, 1);
        // Nothing is drawn here to use up the invalid rectangle, so it is emptied by hand and each
        // step starts from the same state.
        sketch->invalidRect = kEmptyRect16;
    }
    benchmark::DoNotOptimize(measureData(last).value);
    // Guards against timing a run in which the captions were never laid out: a box whose right
    // edge is not beyond its left has no width.
    if (captions && (measureData(last).caption == nullptr ||
                     last->screenBox.right <= last->screenBox.left)) {
        state.SkipWithError("the calculations have no laid-out caption");
    }
    state.SetItemsProcessed(state.iterations() * dependents);
    setCurrentSketch(nullptr);
    freeSketch(sketch);
    bench::stopBenchEngine();
}

void stepParameter(benchmark::State& state) {
    stepParameterDependents(state, true);
}

void stepParameterWithoutCaptions(benchmark::State& state) {
    stepParameterDependents(state, false);
}

}  // namespace

BENCHMARK(stepParameter)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(stepParameterWithoutCaptions)->Arg(10000)->Unit(benchmark::kMicrosecond);
