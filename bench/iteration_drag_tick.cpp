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

#include <QImage>
#include <array>
#include <memory>
#include <vector>

#include "draw/color_utilities.h"
#include "draw/device_context.h"
#include "draw/pixel_buffer.h"
#include "draw/view_render.h"
#include "model/geometry/rect16_ops.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/propagation.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::int32_t kDepth = 10;
constexpr std::int32_t kImagesPerObject = 88572;

class IterationScene {
  public:
    IterationScene() {
        bench::startBenchEngine();
        sketch_ = newSketch(nullptr);
        setCurrentSketch(sketch_);
        sketch_->window = Rect16{0, 0, kWidth, kHeight};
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

// The view's off-screen buffer, a port on it and its trace layers.
struct View {
    View() : buffer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied) {
        buffer.fill(Qt::white);
        dc = std::make_unique<DeviceContext>(std::make_shared<Surface>(&buffer));
        port.targetDC = dc.get();
        port.memoryDC = dc.get();
        port.bufferExtent = {0, 0, kWidth, kHeight};
        port.pageRect = {-kWidth, -kHeight, 2 * kWidth, 2 * kHeight};
        initContrastColors(&port, 0xFFFFFF, makeColorRef(255, 0, 255));
        for (std::size_t i = 0; i < layers.size(); ++i) {
            coverPixelBufferRect(0, 0, kWidth, kHeight, &layers[i]);
            port.layers[i].bitmap = &layers[i];
        }
    }
    ~View() { dc->surface()->finish(); }
    void render(const Rect16& rect) {
        port.deviceContext = dc.get();
        port.frameRect = {rect.left, rect.top, rect.right, rect.bottom};
        const DeviceRect clip{rect.left, rect.top, rect.right, rect.bottom};
        beginViewRender(rect, &clip, &port);
        DrawContext context;
        context.port = &port;
        drawSketchScreen(rect, &context);
        endViewRender(&port);
        dc->surface()->finish();
    }
    QImage buffer;
    std::unique_ptr<DeviceContext> dc;
    DrawPort port;
    std::array<VQDPixelBuffer, 3> layers;
};

void drawIterationView(benchmark::State& state) {
    IterationScene scene;
    if (!scene.complete()) {
        state.SkipWithError("the iteration could not be made");
        return;
    }
    View view;
    for (auto _ : state) {
        view.render(scene.sketch()->window);
    }
    state.SetItemsProcessed(state.iterations() * kImagesPerObject * 6);
}

}  // namespace

BENCHMARK(dragTickOfIterationPreImage)->Unit(benchmark::kMillisecond);
BENCHMARK(drawIterationView)->Unit(benchmark::kMillisecond);
