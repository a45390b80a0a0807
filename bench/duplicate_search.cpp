// Building every segment between n points, so that each point gains n - 1
// children: a duplicate search that walks a parent's children slows down as
// the sketch grows, while the index of objects by their parents answers in
// the same time. 142 points make 10,011 segments, 448 points 100,128.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_engine.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

void segmentsBetweenAllPoints(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    bench::startBenchEngine();
    for (auto _ : state) {
        state.PauseTiming();
        Sketch* sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        std::vector<GObj*> made;
        for (int i = 0; i < points; ++i) {
            made.push_back(testing::freePointInSketch(i % 40 * 20.0, i / 40 * 20.0));
        }
        state.ResumeTiming();
        for (int i = 0; i < points; ++i) {
            for (int j = i + 1; j < points; ++j) {
                testing::buildInSketch(constraint::Segment, {made[i], made[j]});
            }
        }
        state.PauseTiming();
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        state.ResumeTiming();
    }
    bench::stopBenchEngine();
    const std::int64_t segments = static_cast<std::int64_t>(points) * (points - 1) / 2;
    state.SetItemsProcessed(state.iterations() * segments);
    state.counters["segments"] = static_cast<double>(segments);
}

}  // namespace

BENCHMARK(segmentsBetweenAllPoints)->Arg(142)->Arg(448)->Unit(benchmark::kMillisecond);
