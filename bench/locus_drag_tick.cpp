// One drag tick of the driver of a locus: the driver runs round a circle and
// the traced point lies four constructions away (a segment to a fixed point,
// its midpoint, a second segment, its midpoint). Every tick recomputes the
// chain once and the locus samples it 1,000 times. Goal: under 1 ms a tick.
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sampler_data.h"
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

constexpr std::int32_t kSamples = 1000;

class LocusScene {
  public:
    LocusScene() {
        bench::startBenchEngine();
        sketch_ = newSketch(nullptr);
        setCurrentSketch(sketch_);
        using testing::buildInSketch;
        using testing::freePointInSketch;
        GObj* centre = freePointInSketch(300, 300);
        GObj* rim = freePointInSketch(420, 300);
        GObj* circle = buildInSketch(constraint::CircleFromTwoPoints, {centre, rim});
        driver_ = buildInSketch(constraint::PointOnPath, {circle});
        GObj* first = buildInSketch(constraint::Segment, {driver_, freePointInSketch(100, 80)});
        GObj* firstMid = buildInSketch(constraint::Midpoint, {first});
        GObj* second = buildInSketch(constraint::Segment, {firstMid, freePointInSketch(500, 90)});
        GObj* traced = buildInSketch(constraint::Midpoint, {second});
        locus_ = buildInSketch(constraint::GeomLocus,
                               {traced, circle, driver_, first, firstMid, second, traced});
        setSamplerSampleCount(locus_, kSamples);
    }
    ~LocusScene() {
        setCurrentSketch(nullptr);
        freeSketch(sketch_);
        bench::stopBenchEngine();
    }
    LocusScene(const LocusScene&) = delete;
    LocusScene& operator=(const LocusScene&) = delete;

    Sketch* sketch() const { return sketch_; }
    GObj* driver() { return driver_; }
    GObj* locus() { return locus_; }

  private:
    Sketch* sketch_ = nullptr;
    GObj* driver_ = nullptr;
    GObj* locus_ = nullptr;
};

void dragTickOfLocusDriver(benchmark::State& state) {
    LocusScene scene;
    if (scene.locus() == nullptr ||
        samplerData(scene.locus()).settings.sampleCount != kSamples) {
        state.SkipWithError("the locus could not be made");
        return;
    }
    GObj* driver = scene.driver();
    DragPlan plan;
    planDrag(kDragTranslate, &driver, 1, plan);
    beginTrackedDrag(kDragTranslate, std::move(plan), Point16{420, 300}, 0);
    double step = 0;
    const std::int32_t computedBefore = scene.locus()->computeCount;
    for (auto _ : state) {
        step = step < 200 ? step + 1 : 0;
        trackDragTo(DPoint{step, step / 2});
        runTrackedDragTick(scene.sketch());
    }
    benchmark::DoNotOptimize(scene.locus()->screenBox);
    endTrackedDrag();
    state.SetItemsProcessed(state.iterations() * kSamples);
    // Samplings per tick: 1 when every tick resamples the locus.
    state.counters["samplings"] = benchmark::Counter(
        static_cast<double>(scene.locus()->computeCount - computedBefore),
        benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(dragTickOfLocusDriver)->Unit(benchmark::kMicrosecond);
