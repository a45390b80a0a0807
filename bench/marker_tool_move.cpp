// One pointer move of the Marker tool while it tracks an angle from a vertex
// where 50 lines meet, in a sketch of 10,000 objects: the directions at the
// vertex, the neighbours of the pointer's direction and the preview's box.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bench_engine.h"
#include "core/math_constants.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

constexpr int kObjects = 10000;
constexpr int kLines = 50;
constexpr int kMarkerTool = 17;

void markerToolMove(benchmark::State& state) {
    bench::BenchEngine engine;
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    activateFrontSketch();
    const Point16 vertex{1500, 1500};
    GObj* v = testing::freePointInSketch(vertex.x, vertex.y);
    int objects = 1;
    for (int i = 0; i < kLines; ++i) {
        const double a = i * kPi / kLines;
        GObj* far = testing::freePointInSketch(vertex.x + 300 * std::cos(a),
                                               vertex.y + 300 * std::sin(a));
        testing::buildInSketch(constraint::Line, {v, far});
        objects += 2;
    }
    for (int i = 0; objects < kObjects; ++i, ++objects) {
        testing::freePointInSketch(20 + 20 * (i % 100), 20 + 20 * (i / 100) + 2500);
    }
    setCurrentToolId(kMarkerTool);
    onSketchMouseMove(0, vertex);
    onSketchMouseDown(0, vertex);
    // Two pointer places 100 px out, in different gaps between the lines.
    const Point16 places[] = {{1590, 1545}, {1545, 1590}};
    int step = 0;
    for (auto _ : state) {
        onSketchMouseMove(0, places[step & 1]);
        ++step;
    }
    state.counters["objects"] = objects;
    // 1 while the tool tracks an angle (the moves above did the work).
    state.counters["tracking"] = pointerState().trackingMode == kTrackFollowing ? 1 : 0;
    cancelMouseTracking();
    setCurrentSketch(nullptr);
    dropFrontSketch();
    freeSketch(sketch);
}

}  // namespace

BENCHMARK(markerToolMove)->Unit(benchmark::kMicrosecond);
