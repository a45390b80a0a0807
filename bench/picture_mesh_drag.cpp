// One drag tick of a custom-transformed picture: a 1000 × 1000 picture is
// carried halfway towards a point the pointer drags, and every tick
// recomputes its 10,000-cell mesh on the worker pool (colours were sampled
// once, when it was made). The argument is the processor count the pool
// sees. Goal: under 16 ms a tick with 4 workers.
#include <benchmark/benchmark.h>

// Before the painting library, whose keyword macros clash with their names.
#include "actions/pictures/placement/picture_mesh.h"
#include "bench/bench_engine.h"
#include "compute/sampling/creation/locus_construction.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sampler_data.h"
#include "core/tasks/worker_pool.h"
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/picture_building.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

constexpr int kSide = 1000;
constexpr std::int32_t kCells = 10000;

class MeshScene {
  public:
    explicit MeshScene(int processors) {
        bench::startBenchEngine();
        shutdownWorkerPool();
        setProcessorCount(processors);
        sketch_ = newSketch(nullptr);
        setCurrentSketch(sketch_);
        GObj* picture = testing::pictureInSketch(constraint::Free, {}, kSide, kSide, 0, 0);
        GObj* driver = testing::freePointInSketch(10, 10);
        anchor_ = testing::freePointInSketch(400, 300);
        GObj* segment = testing::buildInSketch(constraint::Segment, {driver, anchor_});
        GObj* image = testing::buildInSketch(constraint::Midpoint, {segment});
        LocusRequest request;
        request.custom = true;
        request.traced = image;
        request.start = driver;
        request.recordUndo = false;
        mesh_ = picture != nullptr ? constructLocus(picture, request) : nullptr;
        if (mesh_ != nullptr) {
            setSamplerSampleCount(mesh_, kCells);
        }
    }
    ~MeshScene() {
        setCurrentSketch(nullptr);
        freeSketch(sketch_);
        bench::stopBenchEngine();
        shutdownWorkerPool();
        setProcessorCount(0);
    }
    MeshScene(const MeshScene&) = delete;
    MeshScene& operator=(const MeshScene&) = delete;

    Sketch* sketch() const { return sketch_; }
    GObj* anchor() { return anchor_; }
    GObj* mesh() { return mesh_; }

  private:
    Sketch* sketch_ = nullptr;
    GObj* anchor_ = nullptr;
    GObj* mesh_ = nullptr;
};

void dragTickOfTransformedPicture(benchmark::State& state) {
    MeshScene scene(static_cast<int>(state.range(0)));
    if (scene.mesh() == nullptr || !scene.mesh()->defined ||
        samplerData(scene.mesh()).settings.sampleCount != kCells) {
        state.SkipWithError("the mesh could not be made");
        return;
    }
    GObj* anchor = scene.anchor();
    DragPlan plan;
    planDrag(kDragTranslate, &anchor, 1, plan);
    beginTrackedDrag(kDragTranslate, std::move(plan), Point16{400, 300}, 0);
    double step = 0;
    const std::int32_t computedBefore = scene.mesh()->computeCount;
    for (auto _ : state) {
        step = step < 200 ? step + 1 : 0;
        trackDragTo(DPoint{400 + step, 300 + step / 2});
        runTrackedDragTick(scene.sketch());
    }
    benchmark::DoNotOptimize(scene.mesh()->screenBox);
    endTrackedDrag();
    state.SetItemsProcessed(state.iterations() * kCells);
    // Mesh computations per tick: 1 when every tick recomputes the mesh.
    state.counters["meshes"] = benchmark::Counter(
        static_cast<double>(scene.mesh()->computeCount - computedBefore),
        benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(dragTickOfTransformedPicture)
    ->ArgName("processors")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
