// One tick of turning a 2000 x 2000 picture by a corner handle in a
// 1920 x 1080 view: the pointer moves, the rotate arrow turns the placement
// about the opposite corner, and the view redraws what the picture covered
// and covers now. Goal: under 10 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "actions/pictures/picture_handle_drag.h"
#include "bench/bench_engine.h"
#include "bench/offscreen_view.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "support/picture_building.h"

namespace {

using namespace trellion;

void cornerDragTickTurningAPicture(benchmark::State& state) {
    bench::startBenchEngine();
    setBoxMargin(bench::kViewMargin);
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    sketch->window = Rect16{0, 0, bench::kViewWidth, bench::kViewHeight};
    setPictureDragHooks({.arrowTransform = [] { return 1; }});
    {
        bench::OffscreenView view;
        // Shown at half size in the middle of the view.
        GObj* picture = testing::pictureInSketch(constraint::Free, {}, 2000, 2000, 460, 40, 0xFF3366CC);
        setPicturePlacementFromRect(460, 40, 1460, 1040, picture);
        selectGObj(picture);
        view.render(sketch->window);
        sketch->invalidRect = kEmptyRect16;
        const Point16 corner = pictureCornerPoint(picture, 2);
        void* record = nullptr;
        int shape = 0;
        pictureClickTracker(picture, corner, 0, &record);
        followPictureHandle(corner, 0, 1, &record, &shape);
        int step = 0;
        for (auto _ : state) {
            step = (step + 1) % 40;
            const double a = 0.01 * step;
            const Point16 to{static_cast<std::int16_t>(960 + 707 * std::cos(0.785 + a)),
                             static_cast<std::int16_t>(540 + 707 * std::sin(0.785 + a))};
            followPictureHandle(to, 0, 2, &record, &shape);
            view.render(sketch->invalidRect);
            sketch->invalidRect = kEmptyRect16;
        }
        followPictureHandle(corner, 0, 3, &record, &shape);
    }
    setPictureDragHooks({});
    setCurrentSketch(nullptr);
    freeSketch(sketch);
    setBoxMargin(0);
    bench::stopBenchEngine();
}

}  // namespace

BENCHMARK(cornerDragTickTurningAPicture)->Unit(benchmark::kMillisecond)->UseRealTime();
