// Undo and redo of one construction of 10,000 objects: the midpoints of
// 10,000 selected segments, made by the Midpoint program as one record.
// Goal: each direction under 20 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <initializer_list>

#include "bench/bench_engine.h"
#include "commands/commands_state.h"
#include "commands/constructions/construction_programs.h"
#include "commands/undo/undo_list.h"
#include "core/memory/list_arena.h"
#include "document/engine_startup.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/object_model_state.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "support/sketch_building.h"

namespace trellion {
namespace {

// Makes a sketch of selected segments, runs one construction on them, and then replays its undo
// record back and forth. ConstructedSketch does the setup and teardown, secondsOf times a single
// replay, and replayConstruction runs both directions in each iteration but reports one. Undo has
// to come first, because the sketch starts out with the construction in place, and the redo puts
// it back for the next iteration.
constexpr int kObjects = 10000;

// The undo services are installed before the construction runs, so that it can be recorded. When
// the construction fails, built stays false and the destructor still cleans up.
struct ConstructedSketch {
    Sketch* sketch = nullptr;
    bool built = false;

    ConstructedSketch() {
        bench::startBenchEngine();
        installUndoServices();
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        for (int i = 0; i < kObjects; ++i) {
            // A grid of 100 to a row: for i = 257, a is at (570, 20) and b at (575, 27).
            GObj* a = testing::freePointInSketch(i % 100 * 10, i / 100 * 10);
            GObj* b = testing::freePointInSketch(i % 100 * 10 + 5, i / 100 * 10 + 7);
            selectGObj(testing::buildInSketch(constraint::Segment, {a, b}));
        }
        built = runConstructionProgram(nullptr, 10) != nullptr;
    }
    ~ConstructedSketch() {
        freeSketch(sketch);
        resetCommandsState();
        bench::stopBenchEngine();
    }
};

// Returns -1 when the replay fails, which no steady clock interval can be.
double secondsOf(int direction) {
    const auto start = std::chrono::steady_clock::now();
    const int result = replayUndoRecord(direction);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return result == 0 ? took.count() : -1;
}

// Each iteration undoes and redoes; the counter times only one direction.
void replayConstruction(benchmark::State& state, int timed) {
    ConstructedSketch s;
    if (!s.built) {
        state.SkipWithError("the construction failed");
        return;
    }
    for (auto _ : state) {
        const double undo = secondsOf(1);
        const double redo = secondsOf(0);
        if (undo < 0 || redo < 0) {
            // SkipWithError does not leave a range-based loop by itself, hence the break.
            state.SkipWithError("replay failed");
            break;
        }
        state.SetIterationTime(timed == 1 ? undo : redo);
    }
    state.counters["objects"] = kObjects;
}

void undoConstructionOfTenThousand(benchmark::State& state) {
    replayConstruction(state, 1);
}
void redoConstructionOfTenThousand(benchmark::State& state) {
    replayConstruction(state, 0);
}

// With manual time the report uses the value given to SetIterationTime; otherwise it would cover
// both directions.
BENCHMARK(undoConstructionOfTenThousand)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(redoConstructionOfTenThousand)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trellion
