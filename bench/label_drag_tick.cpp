// One drag tick of 1,000 points on paths whose labels are shown: each point
// moves along its circle, its label is anchored again, kept in its band and
// its old and new rectangles invalidated. The second case finds every label
// box stale, so each label is laid out again through the Qt port.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/bench_engine.h"
#include "bench/gui_application.h"
#include "core/math_constants.h"
#include "core/memory/list_arena.h"
#include "document/engine_startup.h"
#include "draw/text/font_list.h"
#include "draw/text/installed_font_source.h"
#include "mathtext/labels/label_placement.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/object_model_state.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;
using bench::ensureGuiApplication;

constexpr int kPoints = 1000;
constexpr int kCircles = 20;

using testing::buildInSketch;
using testing::freePointInSketch;

struct OnCircle {
    GObj* point;
    double cx;
    double cy;
    double radius;
    double angle;
};

// 20 circles across a 1920 x 1080 window, 50 labelled points on each.
class LabelledPointsScene {
  public:
    LabelledPointsScene() {
        ensureGuiApplication();
        bench::startBenchEngine();
        startFontList(&fonts_);
        sketch_ = newSketch(nullptr);
        setCurrentSketch(sketch_);
        sketch_->window = Rect16{0, 0, 1920, 1080};
        sketch_->prefs.textTypeStyles[0] = MfsTextStyle{1, 12, 1, 1, 1, 1, 1, 1, 1, 1, 0};
        for (int c = 0; c < kCircles; ++c) {
            const double cx = 120 + (c % 5) * 400;
            const double cy = 150 + (c / 5) * 250;
            const double radius = 90;
            GObj* circle =
                buildInSketch(constraint::CircleFromTwoPoints,
                              {freePointInSketch(cx, cy), freePointInSketch(cx + radius, cy)});
            for (int i = 0; i < kPoints / kCircles; ++i) {
                GObj* point = buildInSketch(constraint::PointOnPath, {circle});
                const double angle = i * kTwoPi / (kPoints / kCircles);
                setPointLocation(nullptr, point, true, cx + radius * std::cos(angle),
                                 cy - radius * std::sin(angle));
                showObjectLabel(point, true, nullptr, true);
                points_.push_back({point, cx, cy, radius, angle});
            }
        }
    }
    ~LabelledPointsScene() {
        setCurrentSketch(nullptr);
        freeSketch(sketch_);
        bench::stopBenchEngine();
    }
    LabelledPointsScene(const LabelledPointsScene&) = delete;
    LabelledPointsScene& operator=(const LabelledPointsScene&) = delete;

    void tick(double step, bool stale) {
        for (OnCircle& on : points_) {
            GObj* point = on.point;
            if (stale) {
                // As after a change of style or scale: the box and the
                // tree's measures are gone.
                point->labelBox.width = kStaleLabelWidth;
                markMfsTreeDirty(point->label.tree);
            }
            invalidateLabelRect(point);
            on.angle += step;
            setPointLocation(nullptr, point, true, on.cx + on.radius * std::cos(on.angle),
                             on.cy - on.radius * std::sin(on.angle));
            updateLabelPosition(point);
            clampLabelOffset(point);
            invalidateLabelRect(point);
        }
        sketch_->invalidRect = kEmptyRect16;
    }

    // The widest label box, to see that labels are measured.
    int widestLabel() const {
        int widest = 0;
        for (const OnCircle& on : points_) {
            widest = std::max<int>(widest, on.point->labelBox.width);
        }
        return widest;
    }

  private:
    InstalledFontSource fonts_;
    Sketch* sketch_ = nullptr;
    std::vector<OnCircle> points_;
};

void BM_LabelDragTick(benchmark::State& state) {
    LabelledPointsScene scene;
    for (auto _ : state) {
        scene.tick(0.01, false);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["widest_label_px"] = scene.widestLabel();
}
BENCHMARK(BM_LabelDragTick)->Unit(benchmark::kMillisecond);

void BM_LabelDragTickStaleBoxes(benchmark::State& state) {
    LabelledPointsScene scene;
    for (auto _ : state) {
        scene.tick(0.01, true);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["widest_label_px"] = scene.widestLabel();
}
BENCHMARK(BM_LabelDragTickStaleBoxes)->Unit(benchmark::kMillisecond);

}  // namespace
