// One hover of the Segment tool in a sketch of 10,000 objects, after its
// first point: the hit test under the pointer, the preview point and the
// temporary segment moved there, and the prompt's key. Over empty space,
// low in a stack of points and at a crossing, moving one unit to and fro.
#include <benchmark/benchmark.h>

#include "bench/hover_scene.h"
#include "interact/interact_state.h"
#include "interact/pointer_tracking.h"
#include "interact/tool_construction.h"

namespace {

using namespace trellion;

enum Where { kEmptySpace = 0, kLowInStack = 1, kCrossing = 2 };

void segmentToolHover(benchmark::State& state) {
    bench::HoverScene scene;
    setCurrentToolId(6);
    const Point16 first{1000, 1500};
    onSketchMouseDown(0, first);
    onSketchMouseUp(0, first);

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
    state.counters["prompt changes"] =
        static_cast<double>(interactState().construction.promptChanges);
    endToolSession(true, true, false);
}

}  // namespace

BENCHMARK(segmentToolHover)
    ->Arg(kEmptySpace)
    ->Arg(kLowInStack)
    ->Arg(kCrossing)
    ->Unit(benchmark::kMicrosecond);
