// Rendering a sketch of 10,000 mixed geometric objects into a 1920 x 1080
// off-screen buffer: the whole view, the redraw after one free point moved
// (its dependents recomputed, the invalid rectangle rendered), and the drag
// tick as the user feels it: a free point with 100 dependents dragged, each
// tick recomputed and the view redrawn; and the drag tick of the parameter a
// of a plot of y = a·sin(x): the plot resampled and redrawn.
#include <benchmark/benchmark.h>

// Before the painting library, whose keyword macros clash with their names.
#include "bench/bench_engine.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/parameters/parameters.h"
#include "compute/sampling/sampler_data.h"
#include "compute/sampling/sampler_settings.h"
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"

#include <QImage>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "bench/felt_sketch.h"
#include "bench/gui_application.h"
#include "bench/offscreen_view.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "document/engine_startup.h"
#include "draw/render/band_render.h"
#include "draw/port/color_utilities.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/render/drag_pictures.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/text/font_list.h"
#include "draw/text/installed_font_source.h"
#include "draw/model_sketch_services.h"
#include "draw/render/pixel_buffer.h"
#include "draw/render/view_render.h"
#include "draw/spans/span_pages.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/genus.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/sketch/current_sketch.h"
#include "model/update/band_rows.h"
#include "model/update/draw_order.h"
#include "model/update/draw_pass.h"
#include "model/objects/gobj.h"
#include "model/update/invalidate.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/creation/new_gobj.h"
#include "model/object_model_state.h"
#include "model/update/propagation.h"
#include "model/sketch/sketch.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

constexpr int kWidth = bench::kViewWidth;
constexpr int kHeight = bench::kViewHeight;
constexpr int kMargin = bench::kViewMargin;

using View = bench::OffscreenView;

struct Engine {
    explicit Engine(int tenths = 10) {
        bench::startBenchEngine();
        setBoxMargin(kMargin);
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        sketch->window = Rect16{0, 0, kWidth, kHeight};
        points = bench::buildFeltSketch(tenths);
    }
    ~Engine() {
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        setBoxMargin(0);
        bench::stopBenchEngine();
    }
    Sketch* sketch = nullptr;
    std::vector<GObj*> points;
};

// Minor page faults of the whole process so far, its pool's workers with it.
double processPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Argument: the bands drawn at once on the worker pool (1: one pass).
void renderWholeView(benchmark::State& state) {
    Engine engine;
    View view;
    const int bands = static_cast<int>(state.range(0));
    for (auto _ : state) {
        view.render(engine.sketch->window, nullptr, bands);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

// The same on a screen of ratio 2: 3840 x 2160 device pixels.
void renderWholeViewScaled(benchmark::State& state) {
    Engine engine;
    View view(2);
    const int bands = static_cast<int>(state.range(0));
    const std::uint64_t mappedBefore = spanPagesMapped();
    for (auto _ : state) {
        view.render(engine.sketch->window, nullptr, bands);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    // Stores of spans mapped a pass: two for one pass, which keeps its
    // fills' spans and sorts them; none for bands whose rows are each
    // smaller than the cache (each band's stores held up to 14 MB at once).
    state.counters["spanMapsPerPass"] = static_cast<double>(spanPagesMapped() - mappedBefore) /
                                        static_cast<double>(state.iterations());
}

// The same at 100,000 objects, ten times as many in each band's rows: what
// a band visits beyond its own objects shows here.
void renderWholeViewAt100k(benchmark::State& state) {
    Engine engine(100);
    View view;
    const int bands = static_cast<int>(state.range(0));
    for (auto _ : state) {
        view.render(engine.sketch->window, nullptr, bands);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

// The whole view in four bands, timed band by band on the processor: the
// longest band is what the render takes with four idle processors, whatever
// else the machine runs meanwhile.
void renderWholeViewBandTimes(benchmark::State& state) {
    Engine engine;
    View view;
    const Rect16 window = engine.sketch->window;
    std::array<double, 4> spent{};
    std::array<double, 4> byBand{};
    double longest = 0;
    double total = 0;
    for (auto _ : state) {
        view.port.deviceContext = view.dc.get();
        view.port.frameRect = {window.left, window.top, window.right, window.bottom};
        beginViewRender(window, nullptr, &view.port);
        DrawContext context;
        context.port = &view.port;
        // As the view draws them: each band visits only its own objects,
        // the rows cut where the work is shared equally.
        const std::shared_ptr<const BandRowIndex> rows = prepareSketchBandRows(window);
        runInBands(
            window, &context, 4,
            [&](Band& band) {
                const double start = threadCpuMs();
                drawSketchBandRows(band.context, band.rect, *rows);
                band.finish();
                spent[static_cast<std::size_t>(band.number)] = threadCpuMs() - start;
            },
            workInRows(*rows, &context));
        drawSketchOverlays(window, &context);
        endViewRender(&view.port);
        view.dc->surface()->finish();
        longest += *std::max_element(spent.begin(), spent.end());
        for (std::size_t i = 0; i < spent.size(); ++i) {
            total += spent[i];
            byBand[i] += spent[i];
        }
    }
    const auto runs = static_cast<double>(state.iterations());
    // Top to bottom: how evenly the rows share the work.
    for (std::size_t i = 0; i < byBand.size(); ++i) {
        state.counters["band" + std::to_string(i) + "CpuMs"] = byBand[i] / runs;
    }
    state.counters["longestBandCpuMs"] = longest / runs;
    state.counters["allBandsCpuMs"] = total / runs;
}

void redrawAfterOneFreePointMoved(benchmark::State& state) {
    Engine engine;
    View view;
    view.render(engine.sketch->window);
    engine.sketch->invalidRect = kEmptyRect16;
    // A point of a cluster that no ray or line passes through, with its two
    // segments and their midpoints.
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

// What a scroll by 24 pixels or a small redraw exposes: a strip across the
// view and a small rectangle, in one pass; the shapes crossing them are
// mostly outside.
void redrawStripOrSmallRect(benchmark::State& state) {
    Engine engine;
    View view;
    view.render(engine.sketch->window);
    const Rect16 rect = state.range(0) == 0 ? Rect16{0, 500, kWidth, 524} : Rect16{700, 400, 820, 460};
    for (auto _ : state) {
        view.render(rect);
    }
}

// A drag as the heartbeat runs it: the pointer moved a few pixels, the drag
// step applied and the dependents recomputed, then the view redraws its
// invalid rectangle, from the pictures of what stands still when `kept`.
void runDragTicks(benchmark::State& state, std::size_t dragged, bool kept, int tenths = 10,
                  int bands = 1, int ratio = 1, bool runByRun = false) {
    Engine engine(tenths);
    View view(ratio);
    view.render(engine.sketch->window);
    engine.sketch->invalidRect = kEmptyRect16;
    GObj* point = engine.points[dragged];
    DragPlan plan;
    planDrag(kDragTranslate, &point, 1, plan);
    const auto dependents = static_cast<double>(plan.ordered.size()) - 1;
    beginTrackedDrag(kDragTranslate, std::move(plan), Point16{0, 0}, 0);
    DragPictures pictures;
    pictures.setBands(bands);
    pictures.setSpanTicks(runByRun);
    // The first tick makes the pictures; the ticks after it are measured.
    trackDragTo(DPoint{1, 0});
    runTrackedDragTick(engine.sketch);
    view.render(engine.sketch->invalidRect, kept ? &pictures : nullptr);
    engine.sketch->invalidRect = kEmptyRect16;
    double x = 0;
    double tiledTicks = 0;
    double drawnArea = 0;
    const std::uint64_t mappedBefore = spanPagesMapped();
    for (auto _ : state) {
        x = x < 12 ? x + 3 : 0;
        trackDragTo(DPoint{x, x / 3});
        runTrackedDragTick(engine.sketch);
        const Rect16 invalid = engine.sketch->invalidRect;
        drawnArea += static_cast<double>(std::min<int>(invalid.right, kWidth) -
                                         std::max<int>(invalid.left, 0)) *
                     (std::min<int>(invalid.bottom, kHeight) - std::max<int>(invalid.top, 0));
        view.render(engine.sketch->invalidRect, kept ? &pictures : nullptr);
        engine.sketch->invalidRect = kEmptyRect16;
        tiledTicks += pictures.tilesDrawn() >= 0 ? 1 : 0;
    }
    // Pages mapped afresh for the spans of the ticks' fills: 0, as the first
    // tick's are kept through the drag (each mapping costs a page fault for
    // every 4 KB the tick's spans fill).
    state.counters["spanMapsPerTick"] = static_cast<double>(spanPagesMapped() - mappedBefore) /
                                        static_cast<double>(state.iterations());
    endTrackedDrag();
    // The share of ticks drawn tile by tile rather than over their whole rectangle.
    state.counters["tiledShare"] = tiledTicks / static_cast<double>(state.iterations());
    state.counters["dependents"] = dependents;
    // The share of the view a tick redraws.
    state.counters["drawnShare"] =
        drawnArea / static_cast<double>(state.iterations()) / (kWidth * kHeight);
    state.counters["pictureMB"] = static_cast<double>(pictures.bytes()) / 1e6;
    // The pictures made again after the first tick: 0 while nothing that
    // stands still changes.
    state.counters["remade"] = pictures.timesMade() - (kept ? 1 : 0);
}

// The drag tick as felt: the hub and its 100 dependents; the second
// argument is the bands the ticks from pictures are drawn in.
void dragTickAsFelt(benchmark::State& state) {
    runDragTicks(state, bench::kFeltHub, state.range(0) != 0, 10, static_cast<int>(state.range(1)));
}

// The same in a sketch of 1,000 objects.
void dragTickAsFeltAt1k(benchmark::State& state) {
    runDragTicks(state, bench::feltHubAt(1), state.range(0) != 0, 1);
}

// Both on a screen of ratio 2: the view's 1920 x 1080 pixels drawn into
// 3840 x 2160 device pixels. Argument: the objects in thousands.
void dragTickAsFeltScaled(benchmark::State& state) {
    const auto thousands = static_cast<int>(state.range(0));
    runDragTicks(state, thousands == 10 ? bench::kFeltHub : bench::feltHubAt(1), true, thousands, 1, 2);
}

// The felt drag with ticks that redraw only the runs of pixels that may
// change. Arguments: the objects in thousands, the screen's ratio.
void dragTickRunByRun(benchmark::State& state) {
    const auto thousands = static_cast<int>(state.range(0));
    runDragTicks(state, thousands == 10 ? bench::kFeltHub : bench::feltHubAt(1), true, thousands, 1,
                 static_cast<int>(state.range(1)), true);
}

// The first tick of the felt drag, which makes the pictures: each
// iteration drops them and draws the tick again, as a new drag does. Argument:
// the bands the pictures are made in at once on the worker pool (1: one
// after another). A run alone in a fresh process faults in every page it
// draws in, as a first drag does; a run after others (a longer minimum time,
// or the whole file) is what a user who drags again meets.
void runFirstTicks(benchmark::State& state, int ratio) {
    Engine engine;
    View view(ratio);
    view.render(engine.sketch->window);
    engine.sketch->invalidRect = kEmptyRect16;
    GObj* point = engine.points[bench::kFeltHub];
    DragPlan plan;
    planDrag(kDragTranslate, &point, 1, plan);
    beginTrackedDrag(kDragTranslate, std::move(plan), Point16{0, 0}, 0);
    DragPictures pictures;
    pictures.setBands(static_cast<int>(state.range(0)));
    double x = 0;
    double firstFaults = -1;
    double laterFaults = 0;
    for (auto _ : state) {
        x = x < 12 ? x + 3 : 0;
        trackDragTo(DPoint{x, x / 3});
        runTrackedDragTick(engine.sketch);
        pictures.drop();
        const double before = processPageFaults();
        view.render(engine.sketch->invalidRect, &pictures);
        const double faults = processPageFaults() - before;
        if (firstFaults < 0) {
            firstFaults = faults;
        } else {
            laterFaults += faults;
        }
        engine.sketch->invalidRect = kEmptyRect16;
    }
    endTrackedDrag();
    state.counters["pictureMB"] = static_cast<double>(pictures.bytes()) / 1e6;
    // Page faults of the first iteration, and of each after it: a drag
    // again in the same view finds the pages its first tick draws in
    // resident (about a hundred faults; each page mapped afresh costs one,
    // some 17,000 when the fills' spans were mapped for every drag).
    state.counters["faultsFirst"] = firstFaults;
    state.counters["faultsAfter"] =
        state.iterations() > 1 ? laterFaults / static_cast<double>(state.iterations() - 1) : 0;
}

void dragFirstTickAsFelt(benchmark::State& state) {
    runFirstTicks(state, 1);
}

// The same on a screen of ratio 2, against renderWholeViewScaled.
void dragFirstTickAsFeltScaled(benchmark::State& state) {
    runFirstTicks(state, 2);
}

// One free point with its two segments and their midpoints dragged.
void dragTickOfOnePoint(benchmark::State& state) {
    runDragTicks(state, 1505, state.range(0) != 0);
}

// The same at 100,000 objects: the rings are ten times as long.
void dragTickOfOnePointAt100k(benchmark::State& state) {
    runDragTicks(state, 1505, state.range(0) != 0, 100);
}

// y = a·sin(x) on a coordinate system fitted to the view, a a parameter; the
// axes' numbers are text, drawn with the installed fonts.
struct PlotScene {
    explicit PlotScene(std::int32_t samples) {
        bench::ensureGuiApplication();
        bench::startBenchEngine();
        startFontList(&fonts);
        setBoxMargin(kMargin);
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        sketch->window = Rect16{0, 0, kWidth, kHeight};
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
        a = newParameterFromValue(1);
        // The function token opens its own parenthesis.
        ExprToken row[] = {referenceToken(0), kOpMultiply, functionToken(kFnSin), kTokenVariable,
                           kTokenCloseParen};
        StagedExpression staged;
        staged.tokens = {kFormYOfX, 5, row};
        ListRef uses = 0;
        listAppendPointer(&uses, a);
        GObj* function =
            createExpressionObject(constraint::Function, genus::Function, &staged, uses);
        if (system == nullptr || a == nullptr || function == nullptr) {
            return;
        }
        recomputeGObj(function, nullptr, false);
        SamplerSettings settings;
        settings.domainMin = -10;
        settings.domainMax = 10;
        settings.sampleCount = samples;
        ListRef parents = 0;
        listAppendPointer(&parents, function);
        listAppendPointer(&parents, system);
        std::int16_t status = 0;
        plot = newGObjOfConstraint(kShown, parents, constraint::FunctionPlot, &settings, 0, true,
                                   false, &status);
        if (plot != nullptr) {
            recomputeGObj(plot, nullptr, false);
        }
    }
    ~PlotScene() {
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        setBoxMargin(0);
        bench::stopBenchEngine();
    }
    PlotScene(const PlotScene&) = delete;
    PlotScene& operator=(const PlotScene&) = delete;

    InstalledFontSource fonts;
    Sketch* sketch = nullptr;
    GObj* a = nullptr;
    GObj* plot = nullptr;
};

// One tick of dragging a: the new value, the plot resampled, and the view
// redrawn where the old and the new curve lie.
void dragTickOfPlotParameter(benchmark::State& state) {
    const auto samples = static_cast<std::int32_t>(state.range(0));
    PlotScene scene(samples);
    if (scene.plot == nullptr || !scene.plot->defined ||
        samplerData(scene.plot).settings.sampleCount != samples) {
        state.SkipWithError("the plot could not be made");
        return;
    }
    View view;
    view.render(scene.sketch->window);
    scene.sketch->invalidRect = kEmptyRect16;
    const std::int32_t computedBefore = scene.plot->computeCount;
    double value = 1;
    for (auto _ : state) {
        value = value < 3 ? value + 0.05 : 1;
        invalidateGObj(scene.plot);
        setParameterValue(scene.a, value, false);
        invalidateGObj(scene.plot);
        view.render(scene.sketch->invalidRect);
        scene.sketch->invalidRect = kEmptyRect16;
    }
    state.SetItemsProcessed(state.iterations() * samples);
    // Samplings per tick: 1 when every tick resamples the plot.
    state.counters["samplings"] = benchmark::Counter(
        static_cast<double>(scene.plot->computeCount - computedBefore),
        benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(renderWholeView)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(renderWholeViewScaled)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(renderWholeViewAt100k)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(renderWholeViewBandTimes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(redrawAfterOneFreePointMoved)->Unit(benchmark::kMillisecond);
// Argument 0: the strip; 1: the small rectangle.
BENCHMARK(redrawStripOrSmallRect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Argument 1: drawn from the pictures of what stands still; 0: whole passes.
BENCHMARK(dragTickAsFelt)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(dragTickAsFeltAt1k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(dragTickAsFeltScaled)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dragTickRunByRun)
    ->Args({10, 1})
    ->Args({1, 1})
    ->Args({10, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond);
// Against renderWholeView/1: the pictures cost no more than one whole view.
BENCHMARK(dragFirstTickAsFelt)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dragFirstTickAsFeltScaled)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dragTickOfOnePoint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(dragTickOfOnePointAt100k)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
// The plot's default 750 samples (goal: under 2 ms a tick), and 10,000.
BENCHMARK(dragTickOfPlotParameter)->Arg(750)->Arg(10000)->Unit(benchmark::kMicrosecond);
