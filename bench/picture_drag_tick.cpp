// One tick of a corner drag that rotates a 2000 × 2000 picture shown at its
// own size in a 1920 × 1080 view: the arrow tool's rotate mode turns the
// picture (centred on a point) about its centre as the pointer moves its
// top-left handle, and the view renders the invalid rectangle (most of the view)
// through the sketch's drawing pass. Goal: under 10 ms a tick.
#include <benchmark/benchmark.h>

// Before the painting library, whose keyword macros clash with their names.
#include "actions/pictures/images/picture_creation.h"
#include "actions/pictures/picture_data.h"
#include "actions/pictures/placement/picture_handle_drag.h"
#include "bench/bench_engine.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/selection.h"
#include "support/sketch_building.h"

#include <QImage>

#include "bench/gui_application.h"
#include "bench/offscreen_view.h"

namespace {

using namespace trellion;

constexpr int kSide = 2000;
constexpr int kArrowRotates = 1;

QImage photoLikeImage() {
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            row[x] = qRgb((x * 7) & 0xFF, (y * 3) & 0xFF, ((x ^ y) * 5) & 0xFF);
        }
    }
    return image;
}

// One picture centred on a point (scale 1, angle 0) with its top-left corner
// in the view and the rest beyond the bottom-right, selected, in a sketch
// current for the scene's lifetime.
struct PictureScene {
    PictureScene() {
        bench::ensureGuiApplication();
        bench::startBenchEngine();
        setBoxMargin(bench::kViewMargin);
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        sketch->window = Rect16{0, 0, bench::kViewWidth, bench::kViewHeight};
        GObj* centre = testing::freePointInSketch(corner.x + kSide / 2, corner.y + kSide / 2);
        selectGObj(centre);
        const QImage image = photoLikeImage();
        PictureImageSource source;
        source.pixels = &image;
        if (newPictureFromImage(false, corner, source, kPictureOnSelectedPoints) == 1) {
            picture = sketch->lastObject;
        }
        setPictureDragHooks({[] { return kArrowRotates; }, nullptr});
    }
    ~PictureScene() {
        setPictureDragHooks({});
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        setBoxMargin(0);
        bench::stopBenchEngine();
    }
    PictureScene(const PictureScene&) = delete;
    PictureScene& operator=(const PictureScene&) = delete;

    const Point16 corner{200, 100};
    Sketch* sketch = nullptr;
    GObj* picture = nullptr;
};

void BM_PictureCornerRotateTick(benchmark::State& state) {
    PictureScene scene;
    bench::OffscreenView view;
    view.render(scene.sketch->window);
    scene.sketch->invalidRect = kEmptyRect16;
    void* tracker = nullptr;
    int shape = 0;
    if (scene.picture == nullptr ||
        !pictureClickTracker(scene.picture, scene.corner, 0, &tracker) ||
        followPictureHandle(scene.corner, 0, 1, &tracker, &shape) == 0) {
        state.SkipWithError("no picture, or its handle could not be grabbed");
        return;
    }
    const PicturePlacement start = pictureData(scene.picture).placement;
    // The pointer swings between two places, turning the picture back and
    // forth by about a degree.
    const Point16 swing[2] = {{scene.corner.x, scene.corner.y},
                              {static_cast<std::int16_t>(scene.corner.x + 30),
                               static_cast<std::int16_t>(scene.corner.y - 30)}};
    int step = 0;
    bool turned = false;
    for (auto _ : state) {
        step ^= 1;
        followPictureHandle(swing[step], 0, 2, &tracker, &shape);
        turned = turned || !(pictureData(scene.picture).placement == start);
        view.render(scene.sketch->invalidRect);
        scene.sketch->invalidRect = kEmptyRect16;
    }
    followPictureHandle(swing[step], 0, 3, &tracker, &shape);
    if (!turned) {
        state.SkipWithError("the drag did not turn the picture");
    }
}
BENCHMARK(BM_PictureCornerRotateTick)->Unit(benchmark::kMillisecond);

}  // namespace
