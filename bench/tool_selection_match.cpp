// Matching a selection of 100 objects against a tool of 10 givens, as the
// Custom Tool menu and the Script View do at every selection change.
// Goal: under 0.1 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_engine.h"
#include "commands/commands_state.h"
#include "interact/tools/selection_match.h"
#include "interact/tools/tool_sketch.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "support/sketch_building.h"

namespace trellion {
namespace {

constexpr int kGivens = 10;
constexpr int kSelected = 100;

void matchHundredSelectedObjects(benchmark::State& state) {
    bench::BenchEngine engine;
    Sketch* tool = newSketch(nullptr);
    Sketch* page = newSketch(nullptr);
    {
        CurrentSketchScope scope(tool);
        std::vector<GObj*> givens;
        std::vector<ToolGivenGenus> pairs;
        for (int i = 0; i < kGivens; ++i) {
            givens.push_back(testing::freePointInSketch(i * 10, 0));
            // Nine circles and a point: every further point repeats the point.
            pairs.push_back({givens.back(), i < kGivens - 1 ? genus::Circle : genus::Point});
        }
        installToolArrays(tool, givens, pairs);
    }
    setCurrentSketch(page);
    for (int i = 0; i < kGivens - 1; ++i) {
        GObj* centre = testing::freePointInSketch(i * 20, 100);
        GObj* rim = testing::freePointInSketch(i * 20 + 5, 100);
        selectGObj(testing::buildInSketch(constraint::CircleFromTwoPoints, {centre, rim}));
    }
    for (int i = kGivens - 1; i < kSelected; ++i) {
        selectGObj(testing::freePointInSketch(i * 3, 200));
    }
    // Nine circles and 91 points: the tool applies 91 times.
    const int expected = kSelected - kGivens + 1;
    if (matchSelectionToGivens(*tool) != expected) {
        state.SkipWithError("the selection did not match");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(matchSelectionToGivens(*tool));
    }
    setCurrentSketch(nullptr);
    freeSketch(page);
    freeSketch(tool);
    resetCommandsState();
}

BENCHMARK(matchHundredSelectedObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trellion
