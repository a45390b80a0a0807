// Printing a sketch of 10,000 mixed geometric objects to a PDF at 600 dpi on
// A4 paper: the print bounds, the page layout (three pages across), every
// page drawn in print mode, the document written, and print mode left
// again, as the Print command does.
#include <benchmark/benchmark.h>

// Before the painting library, whose keyword macros clash with their names.
#include "bench/bench_engine.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <vector>

#include "bench/gui_application.h"
#include "bench/offscreen_view.h"
#include "core/styles/display_metrics.h"
#include "document/printing/print_mode.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "model/paths/random_generator.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

double randomIn(int range) {
    return static_cast<double>(nextRandom() % range);
}

// Points in clusters of ten over a strip 1,550 units wide, and segments,
// midpoints, circles, circle interiors and triangles on points of the same
// cluster: 10,000 objects.
void buildStrip() {
    // A fixed seed: the same strip whatever ran before it in the process.
    setRandomSeed(kInitialRandomSeed);
    std::vector<GObj*> points;
    double cx = 0;
    double cy = 0;
    for (int i = 0; i < 2000; ++i) {
        if (i % 10 == 0) {
            cx = 160 + randomIn(1430);
            cy = 160 + randomIn(580);
        }
        GObj* point = testing::buildInSketch(constraint::Free, {});
        setPointLocation(nullptr, point, true, cx - 60 + randomIn(120), cy - 60 + randomIn(120));
        points.push_back(point);
    }
    // Point k after point i in i's own cluster.
    auto near = [&](int i, int k) {
        const int at = i % 2000;
        return points[static_cast<std::size_t>(at / 10 * 10 + (at % 10 + k) % 10)];
    };
    for (int i = 0; i < 3000; ++i) {
        GObj* segment = testing::buildInSketch(constraint::Segment, {near(i, 0), near(i, 1 + i / 2000)});
        if (i < 2000) testing::buildInSketch(constraint::Midpoint, {segment});
    }
    for (int i = 0; i < 1500; ++i) {
        GObj* circle = testing::buildInSketch(constraint::CircleFromTwoPoints, {near(i, 0), near(i, 2)});
        if (i < 500) testing::buildInSketch(constraint::CircleInterior, {circle});
    }
    for (int i = 0; i < 1000; ++i) testing::buildInSketch(constraint::PolygonFromPoints, {near(i, 0), near(i, 3), near(i, 5)});
}

void printToPdf(benchmark::State& state) {
    bench::ensureGuiApplication();
    bench::BenchEngine engine;
    setDisplayServices({.printScale = [] { return drawingState().print.scale; }});
    globalPreferences().liveResolution = 96;
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    sketch->window = Rect16{0, 0, 1800, 1000};
    buildStrip();
    bench::OffscreenView view;
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(dir.filePath(QStringLiteral("sketch.pdf")));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        PrintInfo info;
        const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
        info.pageWidth = static_cast<std::int16_t>(page.width());
        info.pageHeight = static_cast<std::int16_t>(page.height());
        info.deviceResolution = writer.resolution();
        computePrintBounds(1);
        drawingState().print.printing = true;
        setUpPrintScale(&info, sketch);
        QPainter painter(&writer);
        pages = printPagesWithPainter(sketch, view.port, painter, [&writer] { return writer.newPage(); }, info, 1,
                                      pageCount(sketch, info));
        painter.end();
        endPrintMode(sketch);
    }
    state.counters["pages"] = pages;
    setCurrentSketch(nullptr);
    freeSketch(sketch);
    setDisplayServices({});
}

}  // namespace

BENCHMARK(printToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
