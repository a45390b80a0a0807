// One pointer move with the arrow tool and its hover feedback, in a sketch of
// 10,000 objects: over empty space (every layer walked), low in a stack of
// points (the selected-object search walks down to the bottom one) and at the
// crossing of two segments (the second-path search and the crossing).
#include <benchmark/benchmark.h>

#include "bench/sketch_construction.h"
#include "commands/commands_startup.h"
#include "core/status_prompt.h"
#include "document/engine_startup.h"
#include "interact/interact_state.h"
#include "interact/pointer_tracking.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/object_model_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace {

using namespace trellion;
using trellion::bench::construct;
using trellion::bench::freePoint;

constexpr int kObjects = 10000;
constexpr int kGridColumns = 95;
constexpr int kGridRows = 100;
constexpr int kStack = 50;

enum Where { kEmptySpace = 0, kLowInStack = 1, kCrossing = 2 };

void pointerMoveWithHover(benchmark::State& state) {
    resetObjectModelState();
    registerCommandLayer();
    startUpEngine();
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    activateFrontSketch();
    int objects = 0;
    GObj* previous = nullptr;
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            previous = freePoint(20 + 20 * column, 20 + 20 * row);
            ++objects;
        }
    }
    GObj* a = freePoint(3000, 100);
    GObj* b = freePoint(3200, 300);
    GObj* c = freePoint(3000, 300);
    GObj* d = freePoint(3200, 100);
    construct(constraint::Segment, {a, b});
    construct(constraint::Segment, {c, d});
    objects += 6;
    GObj* bottom = nullptr;
    for (int i = 0; i < kStack; ++i) {
        GObj* p = freePoint(2500, 500);
        bottom = bottom != nullptr ? bottom : p;
        ++objects;
    }
    // Segments along the grid's first rows fill up the count.
    GObj* left = freePoint(20, 2100);
    ++objects;
    for (int i = 1; objects < kObjects; ++i) {
        GObj* right = freePoint(20 + 4 * i, 2100 + (i % 2) * 3);
        construct(constraint::Segment, {left, right});
        objects += 2;
        left = right;
    }
    benchmark::DoNotOptimize(previous);
    selectGObj(bottom);
    sketch->lastSelectedInLayer.fill(nullptr);

    const Where where = static_cast<Where>(state.range(0));
    const Point16 spot = where == kEmptySpace  ? Point16{2500, 1500}
                         : where == kLowInStack ? Point16{2500, 500}
                                                : Point16{3100, 200};
    int step = 0;
    for (auto _ : state) {
        const Point16 at{static_cast<std::int16_t>(spot.x + (step & 1)), spot.y};
        onSketchMouseMove(0, at);
        ++step;
    }
    state.counters["objects"] = objects;
    state.counters["prompt builds"] = static_cast<double>(interactState().hoverPromptBuilds);
    invalidateStatusPrompt();
    setCurrentSketch(nullptr);
    dropFrontSketch();
    freeSketch(sketch);
    shutDownEngine();
    resetObjectModelState();
    resetConstraintFunctions();
}

}  // namespace

BENCHMARK(pointerMoveWithHover)->Arg(kEmptySpace)->Arg(kLowInStack)->Arg(kCrossing)->Unit(benchmark::kMicrosecond);
