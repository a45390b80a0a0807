// One heartbeat tick of dragging a free point that 10,000 objects depend on:
// the plan is made once when the drag begins, then every tick moves the point
// from its saved start and recomputes each dependant once, in order.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_engine.h"
#include "bench/appended_points.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "document/engine_startup.h"
#include "model/constraints/constraint.h"
#include "model/drag/tracked_drag.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/object_model_state.h"
#include "model/objects/gobj_alloc.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transformed_image.h"

namespace {

using namespace trellion;

// Each image translates the dragged point by its own fixed vector.
GObj* translatedImage(Sketch* sketch, GObj* source, int i) {
    GObj* image = bench::appendPoint(sketch, constraint::TranslateFixXFixY, source);
    newListWithCount(6, &image->constructionData, 6);
    setTransformExtraValue(image->constructionData, 0, i % 100);
    setTransformExtraValue(image->constructionData, 3, i / 100);
    return image;
}

// A sketch of one free point and `dependants` images of it, current for the
// scene's lifetime.
class FreePointScene {
  public:
    explicit FreePointScene(int dependants) {
        bench::startBenchEngine();
        sketch_ = newSketch(nullptr);
        setCurrentSketch(sketch_);
        dragged_ = bench::appendPoint(sketch_, constraint::Free, nullptr);
        for (int i = 0; i < dependants; ++i) {
            translatedImage(sketch_, dragged_, i);
        }
    }
    ~FreePointScene() {
        setCurrentSketch(nullptr);
        freeSketch(sketch_);
        bench::stopBenchEngine();
    }
    FreePointScene(const FreePointScene&) = delete;
    FreePointScene& operator=(const FreePointScene&) = delete;

    Sketch* sketch() const { return sketch_; }
    GObj* dragged() { return dragged_; }

  private:
    Sketch* sketch_ = nullptr;
    GObj* dragged_ = nullptr;
};

void dragTickOfFreePoint(benchmark::State& state) {
    const auto dependants = static_cast<int>(state.range(0));
    FreePointScene scene(dependants);
    GObj* dragged = scene.dragged();
    DragPlan plan;
    planDrag(kDragTranslate, &dragged, 1, plan);
    beginTrackedDrag(kDragTranslate, std::move(plan), Point16{0, 0}, 0);
    double x = 0;
    for (auto _ : state) {
        x = x < 500 ? x + 1 : 0;
        trackDragTo(DPoint{x, x / 2});
        runTrackedDragTick(scene.sketch());
    }
    benchmark::DoNotOptimize(pointData(scene.sketch()->lastObject).location);
    endTrackedDrag();
    state.SetItemsProcessed(state.iterations() * dependants);
}

void planDragOfFreePoint(benchmark::State& state) {
    FreePointScene scene(static_cast<int>(state.range(0)));
    GObj* dragged = scene.dragged();
    for (auto _ : state) {
        DragPlan plan;
        planDrag(kDragTranslate, &dragged, 1, plan);
        benchmark::DoNotOptimize(plan.ordered.data());
    }
}

}  // namespace

BENCHMARK(dragTickOfFreePoint)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(planDragOfFreePoint)->Arg(10000)->Unit(benchmark::kMicrosecond);
