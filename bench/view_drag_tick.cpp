// One drag tick through the program's sketch view at 1920 x 1080: a free
// point with 100 dependents is dragged with the mouse in a sketch of 10,000
// objects, the drag step and the engine update step run, the view renders what
// changed into its back buffer (from its pictures of what stands still) and
// paints it; and one wheel notch scrolling the view. The drag once more on a
// screen of ratio 2: the same 1920 x 1080 view pixels drawn into 3840 x 2160
// device pixels. And the tick that makes the drag's pictures again, as one
// does when an object that stands still changes under the drag (a merge
// target lighting up), at both ratios.
//
// The ticks are timed in processor time of the thread that draws (the
// pool's workers draw bands when the process may run on several
// processors: pin it to one, taskset -c 1, to have all of the drawing
// there), so that other work on a busy machine does not count.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryFile>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/bench_engine.h"
#include "bench/two_screen_application.h"
#include "document/engine_startup.h"
#include "draw/render/drag_pictures.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/object_model_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "shell/documents/document_prompts.h"
#include "shell/app/engine_loop/engine_update_step.h"
#include "shell/app/shell_state.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_shell_services.h"
#include "shell/documents/vqd_app_doc.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;
using testing::buildInSketch;
using testing::freePointInSketch;

using bench::SilentPrompts;

struct Scene {
    explicit Scene(double ratio = 1.0) {
        bench::ensureTwoScreenApplication();
        bench::startBenchEngine();
        installViewServices();
        shellState().menusReady = true;
        document.onNewDocument(QStringLiteral("Bench"));
        CurrentSketchScope scope(document.sketch());
        activateFrontSketch();
        dragged = freePointInSketch(960, 540);
        // 100 dependents of the dragged point, then 9,899 other objects.
        GObj* last = dragged;
        for (int i = 0; i < 50; ++i) {
            GObj* other = freePointInSketch(900 + i, 500);
            GObj* segment = buildInSketch(constraint::Segment, {dragged, other});
            buildInSketch(constraint::Midpoint, {segment});
            last = segment;
        }
        (void)last;
        std::vector<GObj*> points;
        for (int i = 0; i < 3300; ++i)
            points.push_back(freePointInSketch(40 + (i * 37) % 1840, 40 + (i * 53) % 1000));
        int count = 1 + 150 + 3300;
        for (std::size_t i = 0; count < 10000; ++i, ++count) {
            GObj* segment =
                buildInSketch(constraint::Segment, {points[i % 3300], points[(i + 1) % 3300]});
            if (i < 3249 && ++count < 10000)
                buildInSketch(constraint::Midpoint, {segment});
        }
        view = std::make_unique<CVQDView>(&document);
        bench::showOnScreenOfRatio(*view, ratio);
    }
    ~Scene() {
        view.reset();
        removeViewServices();
        resetShellState();
    }
    int objects() {
        int count = 0;
        for (GObj* o = document.sketch()->firstObject; o != nullptr; o = o->next) ++count;
        return count;
    }
    SilentPrompts prompts;
    CVQDAppDoc document{&prompts};
    std::unique_ptr<CVQDView> view;
    GObj* dragged = nullptr;
};

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The window system's mouse event, sent to the view's viewport.
void sendMouse(QWidget* viewport, QEvent::Type type, QPointF at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// One tick of a drag with the mouse: the pointer moves with the button held,
// the heartbeat's drag step runs, the engine update step asks for the redraw,
// and the view renders what changed from its pictures of what stands still,
// then paints it.
// The drag started and past its first steps on a screen of `ratio`: the
// pointer held down, the ticks that follow, and what the pictures are.
struct HeldDrag {
    explicit HeldDrag(double ratio) : scene(ratio), wanted(ratio) {}
    bool start() {
        if (scene.view->devicePixelRatioF() != ratio()) return false;
        viewport = scene.view->viewport();
        scene.view->activateWindow();
        QApplication::processEvents();
        from = QPointF(960 - scene.view->mapping().sx, 540 - scene.view->mapping().sy);
        sendMouse(viewport, QEvent::MouseButtonPress, from);
        // The first ticks move the pointer past the drag's start distance,
        // start the drag and make the pictures. The drag's first steps may
        // still change what moves or stands still, and the pictures are made
        // again: the drag is ready once three ticks in a row kept them.
        for (int i = 0, steady = 0; i < 40 && steady < 3; ++i) {
            const int made = pictures().timesMade();
            tick();
            steady = pictures().kept() && pictures().timesMade() == made ? steady + 1 : 0;
        }
        return true;
    }
    ~HeldDrag() {
        if (viewport != nullptr) sendMouse(viewport, QEvent::MouseButtonRelease, from + QPointF(x, x / 3));
    }
    double ratio() const { return wanted; }
    const DragPictures& pictures() const { return scene.view->dragPictures(); }
    // One tick of a drag with the mouse: the pointer moves with the button
    // held, the heartbeat's drag step runs, the engine update step asks for
    // the redraw, and the view renders what changed from its pictures of
    // what stands still, then paints it.
    void tick() {
        x = x < 40 ? x + 2 : 2;
        sendMouse(viewport, QEvent::MouseMove, from + QPointF(x, x / 3));
        modelServices().runMotionTick(scene.document.sketch());  // the heartbeat's road
        syncEngineAfterInput(false);
        viewport->repaint();
    }
    void count(benchmark::State& state, int madeBefore) {
        state.counters["remade"] = pictures().timesMade() - madeBefore;
        state.counters["objects"] = scene.objects();
        state.counters["devicePixels"] = scene.view->backBuffer().width() * scene.view->backBuffer().height();
        state.counters["pictureMB"] = static_cast<double>(pictures().bytes()) / 1e6;
        if (!pictures().kept() || pointData(scene.dragged).location.x == 960) {
            state.SkipWithError("the drag did not move the point or was not drawn from pictures");
        }
    }
    Scene scene;
    double wanted = 1.0;
    QWidget* viewport = nullptr;
    QPointF from;
    double x = 0;
};

// The argument of both: the screen's device pixels a view pixel, in tenths.
void dragTickThroughView(benchmark::State& state) {
    HeldDrag drag(state.range(0) / 10.0);
    if (!drag.start()) {
        state.SkipWithError("no screen of that ratio");
        return;
    }
    const int made = drag.pictures().timesMade();
    for (auto _ : state) {
        const double begun = threadSeconds();
        drag.tick();
        state.SetIterationTime(threadSeconds() - begun);
    }
    drag.count(state, made);
}

// A tick after an object that stands still changed: the pictures are made
// again (the objects' drawing into every still picture at the screen's
// resolution) before the tick draws from them.
void dragPicturesRemade(benchmark::State& state) {
    HeldDrag drag(state.range(0) / 10.0);
    if (!drag.start()) {
        state.SkipWithError("no screen of that ratio");
        return;
    }
    Sketch* sketch = drag.scene.document.sketch();
    const int made = drag.pictures().timesMade();
    for (auto _ : state) {
        {
            CurrentSketchScope scope(sketch);
            const Rect16 still{40, 40, 50, 50};
            sketchInvalidateRect(&still);
        }
        const double begun = threadSeconds();
        drag.tick();
        state.SetIterationTime(threadSeconds() - begun);
    }
    drag.count(state, made + static_cast<int>(state.iterations()));
}

void wheelNotchThroughView(benchmark::State& state) {
    Scene scene;
    int direction = 1;
    for (auto _ : state) {
        Sketch* sketch = scene.document.sketch();
        direction = sketch->window.top > 200 ? -1 : sketch->window.top < 0 ? 1 : direction;
        sketch->window.top = static_cast<std::int16_t>(sketch->window.top + 24 * direction);
        scene.view->scrollToSketchOrigin(sketch, true);
        QCoreApplication::sendPostedEvents();  // the paint of what the scroll uncovered
    }
}

}  // namespace

BENCHMARK(dragTickThroughView)->Arg(10)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(dragPicturesRemade)->Arg(10)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(wheelNotchThroughView)->Unit(benchmark::kMillisecond);
