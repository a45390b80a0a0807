// Copy and Paste of 10,000 selected objects (3,334 segments with their
// endpoints) through the clipboard's script block. Goal: each under 250 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/bench_engine.h"
#include "commands/commands_state.h"
#include "commands/undo/undo_list.h"
#include "document/clipboard/script_clip_data.h"
#include "interact/copy/copy_selection.h"
#include "interact/copy/paste_insert.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "support/sketch_building.h"

namespace trellion {
namespace {

// Three objects for each segment, its two endpoints and itself, make 10,002 in all.
constexpr int kSegments = 3334;

// A running engine with one sketch whose objects are all selected, ready to copy. The constructor
// starts the engine before it makes the sketch, and the destructor frees the sketch before the
// engine stops.
struct CopiedSketch {
    Sketch* sketch = nullptr;
    int objects = 0;

    CopiedSketch() {
        bench::startBenchEngine();
        sketch = newSketch(nullptr);
        sketch->window = {0, 0, 1000, 800};
        setCurrentSketch(sketch);
        for (int i = 0; i < kSegments; ++i) {
            // Sixty segments to a row, 15 apart across and 12 down: segment 61 runs from (15, 12)
            // to (24, 19). The last row starts at 660, so everything lies inside the 1000 × 800
            // window.
            GObj* a = testing::freePointInSketch(i % 60 * 15, i / 60 * 12);
            GObj* b = testing::freePointInSketch(i % 60 * 15 + 9, i / 60 * 12 + 7);
            selectGObj(a);
            selectGObj(b);
            selectGObj(testing::buildInSketch(constraint::Segment, {a, b}));
            objects += 3;
        }
    }
    ~CopiedSketch() {
        freeSketch(sketch);
        resetCommandsState();
        bench::stopBenchEngine();
    }
};

// In seconds, the unit SetIterationTime expects.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void copyObjects(benchmark::State& state) {
    CopiedSketch s;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SelectionScript script;
        const int code = copySelectionAsScript(false, &script);
        // Writing the block belongs to the timed copy, since the clipboard receives the block and
        // not the bare script.
        const std::vector<std::uint8_t> block = writeScriptClipData(script.bounds, script.stream);
        state.SetIterationTime(secondsSince(start));
        // A block no longer than its prefix carries no script, so it counts as a failure even when
        // the copy returned 0.
        if (code != 0 || block.size() <= kScriptBlockPrefix) {
            state.SkipWithError("the copy failed");
            // SkipWithError does not leave a range-based loop by itself.
            break;
        }
    }
    state.counters["objects"] = s.objects;
}

// Each iteration pastes and undoes the paste; only the paste is timed.
void pasteObjects(benchmark::State& state) {
    CopiedSketch s;
    SelectionScript script;
    // Copied once, outside the loop, so every iteration pastes the same block.
    if (copySelectionAsScript(false, &script) != 0) {
        state.SkipWithError("the copy failed");
        return;
    }
    const std::vector<std::uint8_t> block = writeScriptClipData(script.bounds, script.stream);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ScriptClipRead read = readScriptFromClipboard({.current = block});
        const int code = insertDocumentFromStream(read.sketchStream, read.bounds);
        state.SetIterationTime(secondsSince(start));
        // The undo runs after the time is taken and returns the sketch to its former size, so
        // later pastes do not meet a growing sketch. If the insert failed, the undo is not tried.
        if (code != 0 || replayUndoRecord(1) != 0) {
            state.SkipWithError("the paste failed");
            break;
        }
        // Keeps the placement of one paste from carrying over into the next.
        forgetPastePlacement(s.sketch);
    }
    state.counters["objects"] = s.objects;
}

// With manual time the reported figure is what SetIterationTime was given; otherwise the undo
// would count towards the paste.
BENCHMARK(copyObjects)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pasteObjects)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trellion
