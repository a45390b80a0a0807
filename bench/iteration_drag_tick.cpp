// An iteration of three free points, the three segments between them and
// their midpoints, under three maps (each corner with the two midpoints
// beside it) to depth 10: 3 + 9 + ... + 3^10 = 88,572 images of each of the
// six iterated objects. One drag tick of a pre-image recomputes
// the whole iteration; goal: under 50 ms on one core. The second benchmark
// draws the view with every image into a 1920 x 1080 buffer.
#include <benchmark/benchmark.h>

// Before the painting library, whose keyword macros clash with their names.
#include "bench/bench_engine.h"
#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"

#include <vector>

#include "bench/offscreen_view.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

constexpr std::int32_t kDepth = 10;
constexpr std::int32_t kImagesPerObject = 88572;

class IterationScene {
  public:
    IterationScene() {
        bench::startBenchEngine();
        sketch_ = newSketch(nullptr);
        setCurrentSketch(sketch_);
        sketch_->window = Rect16{0, 0, bench::kViewWidth, bench::kViewHeight};
        using testing::freePointInSketch;
        a_ = freePointInSketch(960, 60);
        GObj* b = freePointInSketch(200, 1000);
        GObj* c = freePointInSketch(1720, 1000);
        GObj* ab = midpointOf(a_, b);
        GObj* bc = midpointOf(b, c);
        GObj* ca = midpointOf(c, a_);
        std::vector<GObj*> pairs{a_, b, c, a_, ab, ca, ab, b, bc, ca, bc, c};
        IterationOptions options;
        options.recordUndo = false;
        map_ = makeIteration(3, 3, pairs.data(), nullptr, kDepth, options);
        if (map_ != nullptr) {
            recomputeDependents(map_);
        }
    }
    ~IterationScene() {
        setCurrentSketch(nullptr);
        freeSketch(sketch_);
        bench::stopBenchEngine();
    }
    IterationScene(const IterationScene&) = delete;
    IterationScene& operator=(const IterationScene&) = delete;

    bool complete() const {
        return map_ != nullptr && mapRecord(map_).imageCount == kImagesPerObject;
    }
    Sketch* sketch() const { return sketch_; }
    GObj* preImage() { return a_; }
    GObj* map() { return map_; }

  private:
    static GObj* midpointOf(GObj* p, GObj* q) {
        return testing::buildInSketch(constraint::Midpoint,
                                      {testing::buildInSketch(constraint::Segment, {p, q})});
    }
    Sketch* sketch_ = nullptr;
    GObj* a_ = nullptr;
    GObj* map_ = nullptr;
};

void dragTickOfIterationPreImage(benchmark::State& state) {
    IterationScene scene;
    if (!scene.complete()) {
        state.SkipWithError("the iteration could not be made");
        return;
    }
    GObj* a = scene.preImage();
    DragPlan plan;
    planDrag(kDragTranslate, &a, 1, plan);
    beginTrackedDrag(kDragTranslate, std::move(plan), Point16{960, 60}, 0);
    double step = 0;
    const std::int32_t computedBefore = scene.map()->computeCount;
    for (auto _ : state) {
        step = step < 200 ? step + 1 : 0;
        trackDragTo(DPoint{960 + step, 60 + step / 2});
        runTrackedDragTick(scene.sketch());
    }
    benchmark::DoNotOptimize(scene.map()->screenBox);
    endTrackedDrag();
    state.SetItemsProcessed(state.iterations() * kImagesPerObject);
    // Iterations per tick: 1 when every tick recomputes the map.
    state.counters["iterations"] = benchmark::Counter(
        static_cast<double>(scene.map()->computeCount - computedBefore),
        benchmark::Counter::kAvgIterations);
}


void drawIterationView(benchmark::State& state) {
    IterationScene scene;
    if (!scene.complete()) {
        state.SkipWithError("the iteration could not be made");
        return;
    }
    bench::OffscreenView view;
    for (auto _ : state) {
        view.render(scene.sketch()->window);
    }
    state.SetItemsProcessed(state.iterations() * kImagesPerObject * 6);
}

}  // namespace

BENCHMARK(dragTickOfIterationPreImage)->Unit(benchmark::kMillisecond);
BENCHMARK(drawIterationView)->Unit(benchmark::kMillisecond);
