// One pointer move with the arrow tool and its hover feedback, in a sketch of
// 10,000 objects: over empty space (every layer walked), low in a stack of
// points (the selected-object search walks down to the bottom one) and at the
// crossing of two segments (the second-path search and the crossing).
#include <benchmark/benchmark.h>

#include "bench/hover_scene.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "model/update/selection.h"

namespace {

using namespace trellion;

void pointerMoveWithHover(benchmark::State& state) {
    bench::HoverScene scene;
    selectGObj(scene.stackBottom());
    scene.sketch()->lastSelectedInLayer.fill(nullptr);
    bench::hoverToAndFro(state, [](Point16 at) { onSketchMouseMove(0, at); });
    state.counters["objects"] = scene.objects();
    state.counters["prompt builds"] = static_cast<double>(interactState().hoverPromptBuilds);
}

}  // namespace

BENCHMARK(pointerMoveWithHover)
    ->Arg(bench::kHoverEmptySpace)
    ->Arg(bench::kHoverLowInStack)
    ->Arg(bench::kHoverCrossing)
    ->Unit(benchmark::kMicrosecond);
