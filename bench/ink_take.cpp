// One pointer move taking a full ring of pen points (it has wrapped round,
// so the newest 10000 are handed out in order); the goal is under 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "model/stroke/ink_points.h"
#include "model/stroke/stroke_recording.h"

namespace {

using namespace trellion;

void takeFullInkRing(benchmark::State& state) {
    InkRing full;
    for (int i = 0; i < kStrokeCapacity + kStrokeCapacity / 3; ++i) {
        const float angle = static_cast<float>(i) * 0.01f;
        appendInkPoint(full, {200 + 100 * std::cos(angle), 200 + 100 * std::sin(angle), 0.4f});
    }
    for (auto _ : state) {
        state.PauseTiming();
        InkRing ring = full;
        state.ResumeTiming();
        TakenInk taken = takeInk(ring, InkTake::During);
        benchmark::DoNotOptimize(taken.points.data());
    }
    state.SetItemsProcessed(state.iterations() * kStrokeCapacity);
}
BENCHMARK(takeFullInkRing)->Unit(benchmark::kMicrosecond);

// The same move with the taken points joining the stroke, its bounds
// widened once: the whole of what a pointer move does with a full ring.
void takeFullInkRingIntoTheStroke(benchmark::State& state) {
    InkRing full;
    for (int i = 0; i < kStrokeCapacity; ++i) {
        const float angle = static_cast<float>(i) * 2 * 3.14159265f / kStrokeCapacity;
        appendInkPoint(full, {200 + 100 * std::cos(angle), 200 + 100 * std::sin(angle), 0.4f});
    }
    for (auto _ : state) {
        state.PauseTiming();
        InkRing ring = full;
        resetStrokeState();
        state.ResumeTiming();
        const TakenInk taken = takeInk(ring, InkTake::During);
        addStrokePoints(taken.points.data(), taken.points.size());
        benchmark::DoNotOptimize(strokeRecording().bounds);
    }
    state.SetItemsProcessed(state.iterations() * kStrokeCapacity);
}
BENCHMARK(takeFullInkRingIntoTheStroke)->Unit(benchmark::kMicrosecond);

}  // namespace
