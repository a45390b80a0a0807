// One pointer move while a dialog picks objects, in a sketch of 10,000
// objects: the pick target follows the pointer over empty space, low in a
// stack of points and at the crossing of two segments. Goal: under 0.5 ms.
#include <benchmark/benchmark.h>

#include "bench/hover_scene.h"
#include "interact/picking/object_pick.h"

namespace {

using namespace trellion;

void pickTrackingMove(benchmark::State& state) {
    bench::HoverScene scene;
    beginObjectPick({.accept = [](GObj*, int, void*) { return 1; }}, nullptr);
    setObjectPickPartsMode(true);
    bench::hoverToAndFro(state, [](Point16 at) { trackObjectPick(at); });
    endObjectPick();
    state.counters["objects"] = scene.objects();
}

}  // namespace

BENCHMARK(pickTrackingMove)
    ->Arg(bench::kHoverEmptySpace)
    ->Arg(bench::kHoverLowInStack)
    ->Arg(bench::kHoverCrossing)
    ->Unit(benchmark::kMicrosecond);
