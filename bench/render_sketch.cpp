// Rendering a sketch of 10,000 mixed geometric objects into a 1920 x 1080
// off-screen buffer: the whole view, and the redraw after one free point
// moved (its dependents recomputed, the invalid rectangle rendered).
#include <benchmark/benchmark.h>

#include <QImage>
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/list_arena.h"
#include "core/memory_reserve.h"
#include "document/engine_startup.h"
#include "draw/color_utilities.h"
#include "draw/device_context.h"
#include "draw/drawing_state.h"
#include "draw/model_sketch_services.h"
#include "draw/pixel_buffer.h"
#include "draw/view_render.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/sketch/current_sketch.h"
#include "model/update/draw_pass.h"
#include "model/objects/gobj.h"
#include "model/update/invalidate.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/creation/new_gobj.h"
#include "model/object_model_state.h"
#include "model/paths/random_generator.h"
#include "model/update/propagation.h"
#include "model/sketch/sketch.h"

namespace {

using namespace trellion;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kMargin = 8;

// The view: its off-screen buffer, a port on it and three trace layers.
struct View {
    View() : buffer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied) {
        buffer.fill(Qt::white);
        dc = std::make_unique<DeviceContext>(std::make_shared<Surface>(&buffer));
        port.targetDC = dc.get();
        port.memoryDC = dc.get();
        port.bufferExtent = {0, 0, kWidth, kHeight};
        // The client area widened by its own size on every side.
        port.pageRect = {-kWidth, -kHeight, 2 * kWidth, 2 * kHeight};
        initContrastColors(&port, 0xFFFFFF, makeColorRef(255, 0, 255));
        for (std::size_t i = 0; i < layers.size(); ++i) {
            coverPixelBufferRect(0, 0, kWidth, kHeight, &layers[i]);
            port.layers[i].bitmap = &layers[i];
        }
    }
    ~View() { dc->surface()->finish(); }

    void render(const Rect16& invalid) {
        const auto grow = [](int v, int by) { return static_cast<std::int16_t>(v + by); };
        const Rect16 rect{grow(invalid.left, -kMargin), grow(invalid.top, -kMargin),
                          grow(invalid.right, kMargin), grow(invalid.bottom, kMargin)};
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

GObj* construct(ConstraintId constraint, std::initializer_list<GObj*> parents) {
    ListRef list = 0;
    for (GObj* parent : parents) {
        listAppendPointer(&list, parent);
    }
    std::int16_t status = 0;
    GObj* obj = newGObjOfConstraint(kShown, list, constraint, nullptr, 0, true, false, &status);
    if (obj != nullptr && status == 0) {
        recomputeGObj(obj, nullptr, false);
    }
    return obj;
}

double randomIn(int range) {
    return static_cast<double>(nextRandom() % range);
}

// Points in clusters of ten, as figures are drawn, and segments, midpoints,
// circles, circle interiors, triangles, arcs, rays and lines on neighbouring
// points: 10,000 objects.
std::vector<GObj*> buildSketch() {
    std::vector<GObj*> points;
    double cx = 0;
    double cy = 0;
    for (int i = 0; i < 2000; ++i) {
        if (i % 10 == 0) {
            cx = 80 + randomIn(kWidth - 160);
            cy = 80 + randomIn(kHeight - 160);
        }
        GObj* point = construct(constraint::Free, {});
        setPointLocation(nullptr, point, true, cx - 60 + randomIn(120), cy - 60 + randomIn(120));
        points.push_back(point);
    }
    auto at = [&](int i) { return points[static_cast<std::size_t>(i) % points.size()]; };
    for (int i = 0; i < 2000; ++i) {
        GObj* segment = construct(constraint::Segment, {at(i), at(i + 1)});
        if (i < 1600) {
            construct(constraint::Midpoint, {segment});
        }
    }
    for (int i = 0; i < 1200; ++i) {
        GObj* circle = construct(constraint::CircleFromTwoPoints, {at(i), at(i + 1)});
        if (i < 500) {
            construct(constraint::CircleInterior, {circle});
        }
    }
    for (int i = 0; i < 1200; ++i) {
        construct(constraint::PolygonFromPoints, {at(i), at(i + 1), at(i + 2)});
    }
    for (int i = 0; i < 1000; ++i) {
        construct(constraint::Arc3Points, {at(i), at(i + 1), at(i + 3)});
    }
    for (int i = 0; i < 300; ++i) {
        construct(constraint::Ray, {at(i), at(i + 2)});
    }
    for (int i = 0; i < 200; ++i) {
        construct(constraint::Line, {at(i), at(i + 3)});
    }
    return points;
}

struct Engine {
    Engine() {
        resetObjectModelState();
        startUpEngine();
        setBoxMargin(kMargin);
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        sketch->window = Rect16{0, 0, kWidth, kHeight};
        points = buildSketch();
    }
    ~Engine() {
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        setBoxMargin(0);
        shutDownEngine();
        resetObjectModelState();
        resetConstraintFunctions();
        swapListArena(nullptr);
    }
    Sketch* sketch = nullptr;
    std::vector<GObj*> points;
};

void renderWholeView(benchmark::State& state) {
    Engine engine;
    View view;
    for (auto _ : state) {
        view.render(engine.sketch->window);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void redrawAfterOneFreePointMoved(benchmark::State& state) {
    Engine engine;
    View view;
    view.render(engine.sketch->window);
    engine.sketch->invalidRect = kEmptyRect16;
    // A point of a cluster that no ray or line passes through.
    GObj* point = engine.points[1505];
    const DPoint origin = pointData(point).location;
    double x = 0;
    for (auto _ : state) {
        x = x < 12 ? x + 3 : 0;
        invalidateGObj(point);
        setPointLocation(nullptr, point, true, origin.x + x, origin.y);
        recomputeDependents(point);
        invalidateGObj(point);
        view.render(engine.sketch->invalidRect);
        engine.sketch->invalidRect = kEmptyRect16;
    }
}

}  // namespace

BENCHMARK(renderWholeView)->Unit(benchmark::kMillisecond);
BENCHMARK(redrawAfterOneFreePointMoved)->Unit(benchmark::kMillisecond);
