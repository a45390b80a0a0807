// A page of a parameter n and a rectangle 3 cm high and 8/n cm wide, with
// its four corners, iterated n times to the right: 100,000 strips side by
// side, each a fraction of a pixel wide, with their 400,000 corner points,
// which all fall on the strips' top and bottom edges. The view is drawn
// whole into a 1920 x 1080 buffer at ratios 1 and 2, on one thread and in
// three bands. Goal: well under a second at ratio 2 in three bands, so that
// an edit of n does not leave the window drawing for seconds.
#include <benchmark/benchmark.h>

// Before the painting library, whose keyword macros clash with their names.
#include "bench/bench_engine.h"
#include "compute/calculations/expression_object.h"
#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "compute/parameters/parameters.h"

#include <vector>

#include "bench/gui_application.h"
#include "bench/offscreen_view.h"
#include "core/memory/list_arena.h"
#include "draw/text/font_list.h"
#include "draw/text/installed_font_source.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

constexpr std::int32_t kStrips = 100000;

class StripsPage {
  public:
    StripsPage() {
        bench::ensureGuiApplication();
        bench::startBenchEngine();
        startFontList(&fonts_);
        sketch_ = newSketch(nullptr);
        setCurrentSketch(sketch_);
        sketch_->window = Rect16{0, 0, bench::kViewWidth, bench::kViewHeight};
        n_ = newParameterFromValue(8);
        GObj* zero = newParameterFromValue(0);
        GObj* up = newParameterFromValue(90);
        GObj* height = newParameterFromValue(3);
        // 8 / m0: the strip's width in centimetres.
        ExprToken row[] = {8, kOpDivide, referenceToken(0)};
        StagedExpression staged;
        staged.tokens = {kFormPlainCalculation, 3, row};
        ListRef parents = 0;
        listAppendPointer(&parents, n_);
        GObj* width =
            createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, parents);
        recomputeGObj(width, nullptr, false);
        using testing::buildInSketch;
        GObj* a = testing::freePointInSketch(100, 700);
        GObj* b = buildInSketch(constraint::TranslateMeasureDistMeasureAngle, {a, zero, width});
        GObj* aTop = buildInSketch(constraint::TranslateMeasureDistMeasureAngle, {a, up, height});
        GObj* bTop = buildInSketch(constraint::TranslateMeasureDistMeasureAngle, {b, up, height});
        buildInSketch(constraint::PolygonFromPoints, {a, b, bTop, aTop});
        GObj* pairs[] = {a, b};
        IterationOptions options;
        options.recordUndo = false;
        map_ = makeIteration(1, 1, pairs, n_, 8, options);
        if (map_ != nullptr) {
            setParameterValue(n_, kStrips, false);
            recomputeDependents(n_);
        }
    }
    ~StripsPage() {
        setCurrentSketch(nullptr);
        freeSketch(sketch_);
        bench::stopBenchEngine();
    }
    StripsPage(const StripsPage&) = delete;
    StripsPage& operator=(const StripsPage&) = delete;

    bool complete() const { return map_ != nullptr && mapRecord(map_).imageCount == kStrips; }
    Sketch* sketch() const { return sketch_; }

  private:
    InstalledFontSource fonts_;
    Sketch* sketch_ = nullptr;
    GObj* n_ = nullptr;
    GObj* map_ = nullptr;
};

void drawStripsView(benchmark::State& state) {
    StripsPage page;
    if (!page.complete()) {
        state.SkipWithError("the iteration could not be made");
        return;
    }
    const int ratio = static_cast<int>(state.range(0));
    const int bands = static_cast<int>(state.range(1));
    if (bands > 1 && viewBandCount() < bands) {
        state.SkipWithError("the worker pool has too few workers");
        return;
    }
    bench::OffscreenView view(ratio);
    for (auto _ : state) {
        view.render(page.sketch()->window, nullptr, bands);
    }
    state.SetItemsProcessed(state.iterations() * kStrips);
}

}  // namespace

BENCHMARK(drawStripsView)
    ->ArgNames({"ratio", "bands"})
    ->Args({1, 1})
    ->Args({1, 3})
    ->Args({2, 1})
    ->Args({2, 3})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
