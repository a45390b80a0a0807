// The Motion Controller's refresh on one heartbeat with 10,000 running
// motions: the census, the eight control states with the speeds read from
// every motion (the speed text written again each time), whether there are
// moving objects to list (the target button's arrow) and its label. Nothing selected, and one moving
// point selected (its motions found through the drag marks).
#include <benchmark/benchmark.h>

#include "actions/motions/motion_controller.h"
#include "actions/motions/motion_list.h"
#include "actions/motions/motion_speed.h"
#include "bench/appended_points.h"
#include "bench/bench_engine.h"
#include "commands/motion_controller/motion_controller_states.h"
#include "commands/state_programs/selection_census.h"
#include "core/tasks/task_list.h"
#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "model/paths/random_generator.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace {

using namespace trellion;

constexpr int kMotions = 10000;

class RunningMotions {
  public:
    RunningMotions() {
        bench::startBenchEngine();
        setRandomSeed(7);
        sketch_ = newSketch(nullptr);
        setCurrentSketch(sketch_);
        activateFrontSketch();
        for (int i = 0; i < kMotions; ++i) {
            GObj* point = bench::appendPoint(sketch_, constraint::Free, nullptr);
            setPointLocation(nullptr, point, true, 10 + i % 100 * 7, 10 + i / 100 * 5);
            // Speeds from slow to fast, so the range has two ends.
            MotionRec* m = newMotion(motion_kind::Wander, point, nullptr, kMotionAround,
                                     mediumMotionSpeed() * (0.5 + (i % 7) * 0.25));
            startMotion(nullptr, m, nullptr);
            first_ = first_ != nullptr ? first_ : point;
        }
    }
    ~RunningMotions() {
        stopMotions(0);
        unlinkTask(&sketch_->heartbeat);
        setCurrentSketch(nullptr);
        dropFrontSketch();
        freeSketch(sketch_);
        bench::stopBenchEngine();
    }
    RunningMotions(const RunningMotions&) = delete;
    RunningMotions& operator=(const RunningMotions&) = delete;

    GObj* firstPoint() const { return first_; }

  private:
    Sketch* sketch_ = nullptr;
    GObj* first_ = nullptr;
};

void refreshBar(benchmark::State& state, bool oneSelected) {
    RunningMotions scene;
    if (oneSelected) selectGObj(scene.firstPoint());
    for (auto _ : state) {
        // Speeds that moved since the last beat: the text is written again.
        motionControllerStates().shownLowest = -1;
        computeSelectionCensus();
        computeMotionControllerStates(selectionCensus());
        benchmark::DoNotOptimize(hasMotionTargets());
        benchmark::DoNotOptimize(motionTargetLabel().text.size());
    }
    state.counters["motions"] = kMotions;
}

void nothingSelected(benchmark::State& state) {
    refreshBar(state, false);
}

void oneMovingPointSelected(benchmark::State& state) {
    refreshBar(state, true);
}

}  // namespace

BENCHMARK(nothingSelected)->Unit(benchmark::kMicrosecond);
BENCHMARK(oneMovingPointSelected)->Unit(benchmark::kMicrosecond);
