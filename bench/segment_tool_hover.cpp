// One hover of the Segment tool in a sketch of 10,000 objects, after its
// first point: the hit test under the pointer, the preview point and the
// temporary segment moved there, and the prompt's key. Over empty space,
// low in a stack of points and at a crossing, moving one unit to and fro.
#include <benchmark/benchmark.h>

#include "bench/hover_scene.h"
#include "interact/construction/tool_construction.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"

namespace {

using namespace trellion;

void segmentToolHover(benchmark::State& state) {
    bench::HoverScene scene;
    setCurrentToolId(6);
    const Point16 first{1000, 1500};
    onSketchMouseDown(0, first);
    onSketchMouseUp(0, first);
    bench::hoverToAndFro(state, [](Point16 at) { onSketchMouseMove(0, at); });
    state.counters["objects"] = scene.objects();
    state.counters["prompt changes"] =
        static_cast<double>(interactState().construction.promptChanges);
    endToolSession(true, true, false);
}

}  // namespace

BENCHMARK(segmentToolHover)
    ->Arg(bench::kHoverEmptySpace)
    ->Arg(bench::kHoverLowInStack)
    ->Arg(bench::kHoverCrossing)
    ->Unit(benchmark::kMicrosecond);
