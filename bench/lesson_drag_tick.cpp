// A teacher's lesson figure (bench/lesson_figure.h) through the program's
// sketch view of 1920 x 1080 view pixels, on a screen of ratio 1 and of
// ratio 2 (3840 x 2160 device pixels): the whole view drawn and painted, and
// one tick of dragging the triangle's vertex A, which moves about two objects
// in three, lines across the whole view among them: the pointer moves with
// the button held, the heartbeat's drag step runs (the locus resampled, the
// measurements laid out again), the engine update step asks for the redraw,
// and the view renders and paints it.
//
// Wall time is what the hand feels: the view draws in bands on the pool's
// workers, one a processor the process may run on. The processor time of
// the whole process is given beside it (processMs); pinned to one processor
// (taskset -c 1) the pool has no worker and all of the drawing is on the
// calling thread.
#include <benchmark/benchmark.h>

#include "bench/bench_engine.h"
#include "bench/two_screen_application.h"
#include "bench/lesson_figure.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryFile>
#include <ctime>
#include <memory>

#include "draw/render/drag_pictures.h"
#include "draw/text/font_list.h"
#include "draw/text/installed_font_source.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/app/engine_loop/engine_update_step.h"
#include "shell/app/shell_state.h"
#include "shell/documents/document_prompts.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_shell_services.h"

namespace {

using namespace trellion;

using bench::SilentPrompts;

// The lesson in a document shown in a view of 1920 x 1080 on the screen of `ratio`.
struct LessonScene {
    explicit LessonScene(double ratio) {
        bench::ensureTwoScreenApplication();
        bench::startBenchEngine();
        startFontList(&fonts);
        installViewServices();
        shellState().menusReady = true;
        document.onNewDocument(QStringLiteral("Lesson"));
        view = std::make_unique<CVQDView>(&document);
        bench::showOnScreenOfRatio(*view, ratio);
        CurrentSketchScope scope(document.sketch());
        activateFrontSketch();
        figure = bench::buildLessonFigure();
        view->invalidateAll();
        view->viewport()->repaint();
    }
    ~LessonScene() {
        view.reset();
        removeViewServices();
        resetShellState();
    }
    LessonScene(const LessonScene&) = delete;
    LessonScene& operator=(const LessonScene&) = delete;

    bool ready(double ratio) const {
        return figure.a != nullptr && view->devicePixelRatioF() == ratio &&
               view->backBuffer().width() == static_cast<int>(view->viewport()->width() * ratio);
    }
    int objects() {
        int count = 0;
        for (GObj* o = document.sketch()->firstObject; o != nullptr; o = o->next) ++count;
        return count;
    }

    InstalledFontSource fonts;
    SilentPrompts prompts;
    CVQDAppDoc document{&prompts};
    std::unique_ptr<CVQDView> view;
    bench::LessonFigure figure;
};

double processMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The window system's mouse event, sent to the view's viewport.
void sendMouse(QWidget* viewport, QEvent::Type type, QPointF at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Argument: the screen's ratio.
void renderLessonView(benchmark::State& state) {
    const auto ratio = static_cast<double>(state.range(0));
    LessonScene scene(ratio);
    if (!scene.ready(ratio)) {
        state.SkipWithError("the lesson or the screen could not be made");
        return;
    }
    const double begun = processMs();
    for (auto _ : state) {
        scene.view->invalidateAll();
        scene.view->viewport()->repaint();
    }
    state.counters["processMs"] = (processMs() - begun) / static_cast<double>(state.iterations());
    state.counters["objects"] = scene.objects();
    state.counters["devicePixels"] = scene.view->backBuffer().width() * scene.view->backBuffer().height();
}

// Argument: the screen's ratio.
void dragTickOfLessonVertex(benchmark::State& state) {
    const auto ratio = static_cast<double>(state.range(0));
    LessonScene scene(ratio);
    if (!scene.ready(ratio)) {
        state.SkipWithError("the lesson or the screen could not be made");
        return;
    }
    QWidget* viewport = scene.view->viewport();
    scene.view->activateWindow();
    QApplication::processEvents();
    const DPoint a = pointData(scene.figure.a).location;
    const QPointF from(a.x - scene.view->mapping().sx, a.y - scene.view->mapping().sy);
    Sketch* sketch = scene.document.sketch();
    double x = 0;
    // The pointer moves with the button held, the heartbeat's drag step
    // runs, the engine update step asks for the redraw, and the view
    // renders and paints it.
    const auto tick = [&] {
        x = x < 40 ? x + 2 : 2;
        sendMouse(viewport, QEvent::MouseMove, from + QPointF(x, -x / 3));
        modelServices().runMotionTick(sketch);
        syncEngineAfterInput(false);
        viewport->repaint();
    };
    sendMouse(viewport, QEvent::MouseButtonPress, from);
    // Past the drag's start distance and its first ticks, which make what
    // the view keeps for the drag.
    for (int i = 0; i < 8; ++i) tick();
    const int made = scene.view->dragPictures().timesMade();
    const int renders = scene.view->renders();
    const double begun = processMs();
    for (auto _ : state) {
        tick();
    }
    state.counters["processMs"] = (processMs() - begun) / static_cast<double>(state.iterations());
    state.counters["objects"] = scene.objects();
    state.counters["remade"] = scene.view->dragPictures().timesMade() - made;
    state.counters["renders"] = benchmark::Counter(scene.view->renders() - renders, benchmark::Counter::kAvgIterations);
    state.counters["pictureMB"] = static_cast<double>(scene.view->dragPictures().bytes()) / 1e6;
    const bool moved = pointData(scene.figure.a).location.x != a.x;
    sendMouse(viewport, QEvent::MouseButtonRelease, from + QPointF(x, -x / 3));
    if (!moved) state.SkipWithError("the drag did not move A");
}

}  // namespace

BENCHMARK(renderLessonView)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dragTickOfLessonVertex)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
