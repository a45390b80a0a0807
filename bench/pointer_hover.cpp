// One pointer move with the arrow tool and its hover feedback, in a sketch of
// 10,000 objects: over empty space (every layer walked), low in a stack of
// points (the selected-object search walks down to the bottom one) and at the
// crossing of two segments (the second-path search and the crossing).
#include <benchmark/benchmark.h>

#include "bench/hover_scene.h"
#include "interact/interact_state.h"
#include "interact/pointer_tracking.h"
#include "model/update/selection.h"

namespace {

using namespace trellion;

enum Where { kEmptySpace = 0, kLowInStack = 1, kCrossing = 2 };

void pointerMoveWithHover(benchmark::State& state) {
    bench::HoverScene scene;
    selectGObj(scene.stackBottom());
    scene.sketch()->lastSelectedInLayer.fill(nullptr);

    const Where where = static_cast<Where>(state.range(0));
    const Point16 spot = where == kEmptySpace   ? bench::kHoverEmptySpace
                         : where == kLowInStack ? bench::kHoverLowInStack
                                                : bench::kHoverCrossing;
    int step = 0;
    for (auto _ : state) {
        const Point16 at{static_cast<std::int16_t>(spot.x + (step & 1)), spot.y};
        onSketchMouseMove(0, at);
        ++step;
    }
    state.counters["objects"] = scene.objects();
    state.counters["prompt builds"] = static_cast<double>(interactState().hoverPromptBuilds);
}

}  // namespace

BENCHMARK(pointerMoveWithHover)
    ->Arg(kEmptySpace)
    ->Arg(kLowInStack)
    ->Arg(kCrossing)
    ->Unit(benchmark::kMicrosecond);
