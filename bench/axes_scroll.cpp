// A 1920 x 1080 view with two labelled axes and a lined grid, redrawn
// whole: the first draw (label templates parsed, every label measured) and
// the redraw after a 10-pixel scroll, which keeps the measured labels.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "bench/bench_engine.h"
#include "document/engine_startup.h"
#include "draw/shapes/axes/axis_drawing.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/text/font_list.h"
#include "draw/shapes/axes/grid_drawing.h"
#include "draw/text/installed_font_source.h"
#include "model/object_model_state.h"

namespace {

using namespace trellion;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// One centimetre at 96 pixels per inch, ticks every fifth of a unit.
constexpr double kUnit = 96 / 2.54;

// QGuiApplication keeps references to argc and argv, so they are static and outlive this call. An
// application that already exists is used as it is, and one made here is never deleted, so further
// views can share it.
void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "bench_axes_scroll";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application =
        QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)application;
}

AxisTickState axisTicks(AxisTickStorage& storage) {
    AxisTickState ticks;
    storage.attach(ticks);
    ticks.scale.unit = kUnit;
    // A unit is about 37.8 pixels and a step about 7.6. Five steps make both a tick and a label,
    // so labels stand one unit apart, some 50 across the 1920 pixels.
    ticks.scale.stepSpacing = kUnit / 5;
    ticks.scale.format = axisLabelFormat(12, false);
    ticks.stepsPerTick = 5;
    ticks.stepsPerLabel = 5;
    ticks.labelWidth = 60;
    ticks.labelHeight = 16;
    ticks.labelStyle = MfsTextStyle{1, 10, 1, 1, 1, 1, 1, 97, 97, 97, 0};
    return ticks;
}

// Owns everything one drawing needs: the engine's running time, the image, the port that draws
// into it and the label storage of both axes. Each benchmark makes one view, so setting up and
// tearing down stay outside its timed loop.
class AxesView {
  public:
    AxesView() : buffer_(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied) {
        ensureGuiApplication();
        bench::startBenchEngine();
        startFontList(&fonts_);
        dc_ = std::make_unique<DeviceContext>(std::make_shared<Surface>(&buffer_));
        openPortOnDC(&port_, dc_.get());
        port_.pageRect = {0, 0, kWidth, kHeight};
    }
    // The templates and the port are released while the engine still runs; it is stopped last. The
    // device context is destroyed after this body but before the image its surface points to, as
    // members go in reverse order.
    ~AxesView() {
        freeTickLabelTemplates(xStorage_.templates);
        freeTickLabelTemplates(yStorage_.templates);
        closePortGraphics(&port_);
        dc_->surface()->finish();
        bench::stopBenchEngine();
    }
    // A copy would share a port and a surface that point into the first view.
    AxesView(const AxesView&) = delete;
    AxesView& operator=(const AxesView&) = delete;

    // As after a change of scale: templates and measured labels gone.
    void forget() {
        freeTickLabelTemplates(xStorage_.templates);
        freeTickLabelTemplates(yStorage_.templates);
        invalidateTickLabelCache(xStorage_.labels);
        invalidateTickLabelCache(yStorage_.labels);
    }

    // Paints the whole view afresh, with the origin given in pixels; nothing of the previous
    // picture is kept except the tick label storage.
    void draw(double originX, double originY) {
        buffer_.fill(Qt::white);
        const Rect16 view{0, 0, kWidth, kHeight};
        GridDrawing grid;
        grid.index = gridIndexRect(view, originX, originY, kUnit, kUnit);
        grid.xSpacing = kUnit;
        grid.ySpacing = kUnit;
        grid.originX = originX;
        grid.originY = originY;
        grid.clip = view;
        drawingState().current = {&port_, makeColorRef(192, 192, 192), 1.0f, 1.0f, 2};
        drawSquareGrid(grid);
        // Only the colour changes for the axes; the port and the other drawing settings stay as
        // set for the grid.
        drawingState().current.color = makeColorRef(96, 96, 96);
        const AxisLine line{originX, originY, true, 1, 2, false};
        drawHorizontalAxis(&port_, line, x_, view);
        drawVerticalAxis(&port_, line, y_, view);
        // Finishing the surface is part of each draw, so its cost is in the measured time.
        dc_->surface()->finish();
    }

  private:
    InstalledFontSource fonts_;
    QImage buffer_;
    std::unique_ptr<DeviceContext> dc_;
    DrawPort port_;
    AxisTickStorage xStorage_;
    AxisTickStorage yStorage_;
    // The tick states are declared after the storages they attach to, since members are
    // initialised in this order. This happens before the constructor's body, so axisTicks cannot
    // count on a started engine.
    AxisTickState x_ = axisTicks(xStorage_);
    AxisTickState y_ = axisTicks(yStorage_);
};

void firstDraw(benchmark::State& state) {
    AxesView view;
    for (auto _ : state) {
        // Forgetting the labels is kept out of the timing, while parsing and measuring them again
        // falls inside it.
        state.PauseTiming();
        view.forget();
        state.ResumeTiming();
        view.draw(kWidth / 2, kHeight / 2);
    }
}

void redrawAfterScroll(benchmark::State& state) {
    AxesView view;
    double x = kWidth / 2;
    // This untimed draw fills the label storage, so that the loop measures redraws alone.
    view.draw(x, kHeight / 2);
    for (auto _ : state) {
        // The origin swings between 960 and 970: each pass scrolls by 10 pixels, yet the view
        // never drifts off to other labels however many passes run.
        x += x > kWidth / 2 ? -10 : 10;
        view.draw(x, kHeight / 2);
    }
}

}  // namespace

BENCHMARK(firstDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(redrawAfterScroll)->Unit(benchmark::kMillisecond);
