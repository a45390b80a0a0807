// One motion tick with 100 wandering points that 10,000 objects depend on:
// the marks chain is built once, when the motions start; every tick steps
// the motions and walks the chain, recomputing each dependant once, in order.
#include <benchmark/benchmark.h>

#include "actions/marks/drag_marks.h"
#include "actions/motions/motion_list.h"
#include "actions/motions/motion_speed.h"
#include "bench/bench_engine.h"
#include "bench/appended_points.h"
#include "core/memory/list_arena.h"
#include "core/tasks/task_list.h"
#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/gobj_alloc.h"
#include "model/paths/random_generator.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_extra.h"

namespace {

using namespace trellion;

// Also divides the benchmark argument: 10000 gives 10000 / 100 = 100 images per point. The
// division drops a remainder, so the argument has to be a multiple of 100 for the reported item
// count to match the scene.
constexpr int kAnimated = 100;

// 100 free points, each translated by 100 fixed vectors; every point wanders.
class WanderingScene {
  public:
    explicit WanderingScene(int dependants) {
        bench::startBenchEngine();
        // Set before any motion exists, so the random draws that follow repeat from run to run.
        setRandomSeed(7);
        sketch_ = newSketch(nullptr);
        setCurrentSketch(sketch_);
        for (int p = 0; p < kAnimated; ++p) {
            GObj* point = bench::appendPoint(sketch_, constraint::Free, nullptr);
            setPointLocation(nullptr, point, true, 100 + p * 5, 100 + p * 3);
            for (int i = 0; i < dependants / kAnimated; ++i) {
                GObj* image = bench::appendPoint(sketch_, constraint::TranslateFixXFixY, point);
                newListWithCount(6, &image->constructionData, 6);
                // Spreads the images over distinct vectors: i = 37 stores 7 in slot 0 and 3 in
                // slot 3, so the 100 images of a point get 100 different pairs.
                setTransformExtraValue(image->constructionData, 0, i % 10);
                setTransformExtraValue(image->constructionData, 3, i / 10);
            }
            MotionRec* m = newMotion(motion_kind::Wander, point, nullptr, kMotionAround,
                                     mediumMotionSpeed());
            startMotion(nullptr, m, nullptr);
        }
    }
    ~WanderingScene() {
        stopMotions(0);
        // The heartbeat task is a member of the sketch, so it has to leave its task list before
        // the sketch is freed.
        unlinkTask(&sketch_->heartbeat);
        setCurrentSketch(nullptr);
        freeSketch(sketch_);
        bench::stopBenchEngine();
    }
    WanderingScene(const WanderingScene&) = delete;
    WanderingScene& operator=(const WanderingScene&) = delete;

    Sketch* sketch() const { return sketch_; }

  private:
    Sketch* sketch_ = nullptr;
};

void motionTickOfWanderingPoints(benchmark::State& state) {
    const auto dependants = static_cast<int>(state.range(0));
    WanderingScene scene(dependants);
    const auto tick = modelServices().runMotionTick;
    // Kept outside the timed loop, so that the measured ticks leave out the cost of building.
    tick(scene.sketch());  // builds the marks chain
    for (auto _ : state) {
        tick(scene.sketch());
    }
    benchmark::DoNotOptimize(pointData(scene.sketch()->lastObject).location);
    // Counts the dependants alone; the 100 wandering points are not included.
    state.SetItemsProcessed(state.iterations() * dependants);
}

// Times the part that the tick benchmark keeps out of its loop: the motions are started but no
// tick runs, and every round calls the chain's builder directly.
void buildMarksChain(benchmark::State& state) {
    WanderingScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(updateDraggedObjects(false));
    }
}

}  // namespace

BENCHMARK(motionTickOfWanderingPoints)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(buildMarksChain)->Arg(10000)->Unit(benchmark::kMicrosecond);
