// Delete of a chain of 10,000 dependent objects from its root, then undo
// and redo of the deletion. Goal: each under 20 ms. The chain is 10,000
// deep, so collecting it must not recurse per object.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_engine.h"
#include "commands/commands_startup.h"
#include "commands/commands_state.h"
#include "commands/rows/command_handlers.h"
#include "commands/undo/undo_list.h"
#include "core/memory/list_arena.h"
#include "document/engine_startup.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/object_model_state.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "support/sketch_building.h"

namespace trellion {
namespace {

constexpr int kObjects = 10000;

// Free point, then segment to a fixed point, its midpoint, a segment from
// that midpoint, its midpoint, ...: every object hangs on the one before.
struct ChainSketch {
    Sketch* sketch = nullptr;
    GObj* root = nullptr;

    ChainSketch() {
        bench::startBenchEngine();
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        GObj* fixed = testing::freePointInSketch(500, 500);
        root = testing::freePointInSketch(0, 0);
        GObj* end = root;
        for (int made = 1; made < kObjects; made += 2) {
            GObj* segment = testing::buildInSketch(constraint::Segment, {end, fixed});
            end = testing::buildInSketch(constraint::Midpoint, {segment});
        }
    }
    ~ChainSketch() {
        freeSketch(sketch);
        resetCommandsState();
        bench::stopBenchEngine();
    }
};

template <typename Step>
double secondsOf(Step step) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return ok ? took.count() : -1;
}

// 0 times the Delete, 1 its undo, 2 the redo.
void deleteChain(benchmark::State& state, int timed) {
    ChainSketch s;
    const CommandHandler remove = commandHandler(handler_slot::Delete);
    if (remove == nullptr || s.root == nullptr) {
        state.SkipWithError("no Delete handler or no chain");
        return;
    }
    for (auto _ : state) {
        deselectAll();
        selectGObj(s.root);
        const double removal = secondsOf([&] { return remove(0) == 0 && !isInSketchChain(*s.root); });
        const double undo = secondsOf([] { return replayUndoRecord(1) == 0; });
        const double redo = secondsOf([] { return replayUndoRecord(0) == 0; });
        if (removal < 0 || undo < 0 || redo < 0 || replayUndoRecord(1) != 0) {
            state.SkipWithError("delete, undo or redo failed");
            break;
        }
        // Drop the record, so every round deletes afresh.
        discardRedoRecords(s.sketch);
        const double times[] = {removal, undo, redo};
        state.SetIterationTime(times[timed]);
    }
    state.counters["objects"] = kObjects;
}

void deleteChainOfTenThousand(benchmark::State& state) {
    deleteChain(state, 0);
}
void undoDeleteOfTenThousand(benchmark::State& state) {
    deleteChain(state, 1);
}
void redoDeleteOfTenThousand(benchmark::State& state) {
    deleteChain(state, 2);
}

BENCHMARK(deleteChainOfTenThousand)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(undoDeleteOfTenThousand)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(redoDeleteOfTenThousand)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trellion
