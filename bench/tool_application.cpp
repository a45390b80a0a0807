// One application of a recorded 200-step custom tool onto a sketch of
// 10,000 objects: its two givens found by label, the steps copied and
// recomputed, and the undo record pushed. Goal: under 20 ms.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_engine.h"
#include "commands/commands_state.h"
#include "commands/undo/undo_list.h"
#include "interact/copy/tool_paste.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/objects/gobj.h"
#include "model/sketch/sketch.h"
#include "support/sketch_building.h"

namespace trellion {
namespace {

constexpr int kSteps = 200;
constexpr int kPageObjects = 10000;

// A ladder of steps: a segment from the first given, its midpoint, the
// segment from the first given to that midpoint, and so on.
void buildTool(Sketch* tool) {
    CurrentSketchScope scope(tool);
    GObj* a = testing::freePointInSketch(0, 0);
    GObj* b = testing::freePointInSketch(400, 300);
    setUserLabel(a, u"A", false);
    setUserLabel(b, u"B", false);
    GObj* segment = testing::buildInSketch(constraint::Segment, {a, b});
    for (int made = 1; made + 1 < kSteps; made += 2) {
        GObj* middle = testing::buildInSketch(constraint::Midpoint, {segment});
        segment = testing::buildInSketch(constraint::Segment, {a, middle});
    }
    testing::buildInSketch(constraint::Midpoint, {segment});
}

// Points and segments on them; two of the points carry the givens' labels.
void buildPage(Sketch* page) {
    CurrentSketchScope scope(page);
    for (int i = 0; i < kPageObjects / 3; ++i) {
        GObj* p = testing::freePointInSketch(i % 100 * 10, i / 100 * 10);
        GObj* q = testing::freePointInSketch(i % 100 * 10 + 5, i / 100 * 10 + 7);
        testing::buildInSketch(constraint::Segment, {p, q});
    }
    setUserLabel(testing::freePointInSketch(10, 10), u"A", false);
    setUserLabel(testing::freePointInSketch(500, 400), u"B", false);
}

int objectCount(const Sketch* sketch) {
    int count = 0;
    for (const GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        ++count;
    }
    return count;
}

void applyTwoHundredStepTool(benchmark::State& state) {
    bench::BenchEngine engine;
    installUndoServices();
    Sketch* tool = newSketch(nullptr);
    Sketch* page = newSketch(nullptr);
    buildTool(tool);
    buildPage(page);
    setCurrentSketch(page);
    constexpr UndoRecordHeader kName{1, 0};
    const int before = objectCount(page);
    if (pasteGObjs(tool, kName) != 0 || objectCount(page) != before + kSteps ||
        replayUndoRecord(1) != 0) {
        state.SkipWithError("the tool did not make its steps");
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int code = pasteGObjs(tool, kName);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Undone outside the timing, so that every application meets the
        // same sketch.
        if (code != 0 || replayUndoRecord(1) != 0) {
            state.SkipWithError("the tool did not apply");
            break;
        }
        state.SetIterationTime(took.count());
    }
    state.counters["steps"] = kSteps;
    state.counters["objects"] = kPageObjects;
    setCurrentSketch(nullptr);
    freeSketch(page);
    freeSketch(tool);
    resetCommandsState();
}

BENCHMARK(applyTwoHundredStepTool)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trellion
