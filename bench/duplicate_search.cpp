// Building every segment between n points, so that each point gains n - 1
// children: a duplicate search that walks a parent's children slows down as
// the sketch grows, while the index of objects by their parents answers in
// the same time. 142 points make 10,011 segments, 448 points 100,128.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/bench_engine.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

// Builds the segments in a new sketch, timing only the building when `state`
// is given, and frees the sketch.
void buildAllSegments(int points, benchmark::State* state) {
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    std::vector<GObj*> made;
    for (int i = 0; i < points; ++i) {
        made.push_back(testing::freePointInSketch(i % 40 * 20.0, i / 40 * 20.0));
    }
    if (state != nullptr) state->ResumeTiming();
    for (int i = 0; i < points; ++i) {
        for (int j = i + 1; j < points; ++j) {
            testing::buildInSketch(constraint::Segment, {made[i], made[j]});
        }
    }
    if (state != nullptr) state->PauseTiming();
    setCurrentSketch(nullptr);
    freeSketch(sketch);
}

// The first build of a size in a process meets memory the process never
// touched, a cost of its own (reported as firstBuildMs); the iterations time
// the builds after it, on a heap that earlier sketches have used and freed.
void segmentsBetweenAllPoints(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    bench::startBenchEngine();
    const auto start = std::chrono::steady_clock::now();
    buildAllSegments(points, nullptr);
    const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - start;
    for (auto _ : state) {
        state.PauseTiming();
        buildAllSegments(points, &state);
        state.ResumeTiming();
    }
    state.counters["firstBuildMs"] = first.count();
    bench::stopBenchEngine();
    const std::int64_t segments = static_cast<std::int64_t>(points) * (points - 1) / 2;
    state.SetItemsProcessed(state.iterations() * segments);
    state.counters["segments"] = static_cast<double>(segments);
}

}  // namespace

BENCHMARK(segmentsBetweenAllPoints)->Arg(142)->Arg(448)->Unit(benchmark::kMillisecond);
