// A page of a parameter n and one object iterated n = 100,000 times to the
// right, each copy 8/n cm beyond the last: a fraction of a pixel apart, so
// hundreds of copies fall on each pixel. One case per kind an iteration can
// image many times (a slanted segment, a line, a ray, a circle, a circle's
// interior, an arc, a polygon's interior, a point with its label shown), and
// a triangle mapped onto its three corner triangles ten levels deep, whose
// copies lie apart, and strips: a rectangle 3 cm high and 8/n cm wide with
// its four corners, 100,000 strips side by side whose 400,000 corners all
// fall on the strips' top and bottom edges. The view is drawn whole into a 1920 x 1080 buffer at
// ratio 2, on one thread and in three bands. Goal: each kind well under a
// second, so that an edit of n does not leave the window drawing for
// seconds.
#include <benchmark/benchmark.h>

// Before the painting library, whose keyword macros clash with their names.
#include "bench/bench_engine.h"
#include "compute/calculations/expression_object.h"
#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "compute/parameters/parameters.h"

#include "bench/gui_application.h"
#include "bench/offscreen_view.h"
#include "core/memory/list_arena.h"
#include "draw/text/font_list.h"
#include "draw/text/installed_font_source.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

constexpr std::int32_t kCopies = 100000;

enum Kind {
    kSegment,
    kLine,
    kRay,
    kCircle,
    kCircleInterior,
    kArc,
    kPolygonInterior,
    kLabelledPoint,
    kTriangleOfTriangles,
    kStrips
};

class KindPage {
  public:
    explicit KindPage(Kind kind) {
        bench::ensureGuiApplication();
        bench::startBenchEngine();
        startFontList(&fonts_);
        sketch_ = newSketch(nullptr);
        setCurrentSketch(sketch_);
        sketch_->window = Rect16{0, 0, bench::kViewWidth, bench::kViewHeight};
        n_ = newParameterFromValue(8);
        GObj* zero = newParameterFromValue(0);
        GObj* slant = newParameterFromValue(60);
        GObj* across = newParameterFromValue(20);
        GObj* length = newParameterFromValue(3);
        // 8 / m0: the step in centimetres.
        ExprToken row[] = {8, kOpDivide, referenceToken(0)};
        StagedExpression staged;
        staged.tokens = {kFormPlainCalculation, 3, row};
        ListRef parents = 0;
        listAppendPointer(&parents, n_);
        GObj* step =
            createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, parents);
        recomputeGObj(step, nullptr, false);
        using testing::buildInSketch;
        GObj* a = testing::freePointInSketch(100, 500);
        GObj* b = buildInSketch(constraint::TranslateMeasureDistMeasureAngle, {a, zero, step});
        GObj* top = buildInSketch(constraint::TranslateMeasureDistMeasureAngle, {a, slant, length});
        GObj* side =
            buildInSketch(constraint::TranslateMeasureDistMeasureAngle, {a, across, length});
        switch (kind) {
            case kSegment:
                buildInSketch(constraint::Segment, {a, top});
                break;
            case kLine:
                buildInSketch(constraint::Line, {a, top});
                break;
            case kRay:
                buildInSketch(constraint::Ray, {a, top});
                break;
            case kCircle:
                buildInSketch(constraint::CircleFromTwoPoints, {a, top});
                break;
            case kCircleInterior:
                buildInSketch(constraint::CircleInterior,
                              {buildInSketch(constraint::CircleFromTwoPoints, {a, top})});
                break;
            case kArc:
                buildInSketch(constraint::Arc3Points, {side, a, top});
                break;
            case kPolygonInterior:
                buildInSketch(constraint::PolygonFromPoints, {a, side, top});
                break;
            case kLabelledPoint:
                showObjectLabel(top, true, nullptr, false);
                break;
            case kTriangleOfTriangles:
                buildTriangleOfTriangles();
                return;
            case kStrips: {
                GObj* up = newParameterFromValue(90);
                GObj* bTop =
                    buildInSketch(constraint::TranslateMeasureDistMeasureAngle, {b, up, length});
                buildInSketch(
                    constraint::PolygonFromPoints,
                    {a, b, bTop,
                     buildInSketch(constraint::TranslateMeasureDistMeasureAngle, {a, up, length})});
                break;
            }
        }
        GObj* pairs[] = {a, b};
        IterationOptions options;
        options.recordUndo = false;
        map_ = makeIteration(1, 1, pairs, n_, 8, options);
        if (map_ != nullptr) {
            setParameterValue(n_, kCopies, false);
            recomputeDependents(n_);
        }
    }
    ~KindPage() {
        setCurrentSketch(nullptr);
        freeSketch(sketch_);
        bench::stopBenchEngine();
    }
    KindPage(const KindPage&) = delete;
    KindPage& operator=(const KindPage&) = delete;

    bool complete() const { return map_ != nullptr && mapRecord(map_).imageCount == copies_; }
    Sketch* sketch() const { return sketch_; }

  private:
    // A triangle 15 cm wide with its circle about the first midpoint through
    // a corner, mapped by three maps onto its corner triangles, ten levels
    // deep: 88,572 copies of each, the smallest about a pixel wide, one
    // after another in no order of place, with the points' copies.
    void buildTriangleOfTriangles() {
        using testing::buildInSketch;
        GObj* zero = newParameterFromValue(0);
        GObj* sixty = newParameterFromValue(60);
        GObj* side = newParameterFromValue(15);
        GObj* a = testing::freePointInSketch(100, 950);
        GObj* b = buildInSketch(constraint::TranslateMeasureDistMeasureAngle, {a, zero, side});
        GObj* c = buildInSketch(constraint::TranslateMeasureDistMeasureAngle, {a, sixty, side});
        GObj* ab =
            buildInSketch(constraint::Midpoint, {buildInSketch(constraint::Segment, {a, b})});
        GObj* bc =
            buildInSketch(constraint::Midpoint, {buildInSketch(constraint::Segment, {b, c})});
        GObj* ca =
            buildInSketch(constraint::Midpoint, {buildInSketch(constraint::Segment, {c, a})});
        buildInSketch(constraint::PolygonFromPoints, {a, b, c});
        buildInSketch(constraint::CircleFromTwoPoints, {ab, a});
        GObj* pairs[] = {a, b, c, a, ab, ca, ab, b, bc, ca, bc, c};
        IterationOptions options;
        options.recordUndo = false;
        map_ = makeIteration(3, 3, pairs, n_, 1, options);
        copies_ = 88572;
        if (map_ != nullptr) {
            setParameterValue(n_, 10, false);
            recomputeDependents(n_);
        }
    }

    InstalledFontSource fonts_;
    Sketch* sketch_ = nullptr;
    GObj* n_ = nullptr;
    GObj* map_ = nullptr;
    std::int32_t copies_ = kCopies;
};

void drawKindView(benchmark::State& state) {
    KindPage page(static_cast<Kind>(state.range(0)));
    if (!page.complete()) {
        state.SkipWithError("the iteration could not be made");
        return;
    }
    const int ratio = static_cast<int>(state.range(1));
    const int bands = static_cast<int>(state.range(2));
    if (bands > 1 && viewBandCount() < bands) {
        state.SkipWithError("the worker pool has too few workers");
        return;
    }
    bench::OffscreenView view(ratio);
    for (auto _ : state) {
        view.render(page.sketch()->window, nullptr, bands);
    }
    state.SetItemsProcessed(state.iterations() * kCopies);
}

}  // namespace

BENCHMARK(drawKindView)
    ->ArgNames({"kind", "ratio", "bands"})
    ->ArgsProduct({{kSegment, kLine, kRay, kCircle, kCircleInterior, kArc, kPolygonInterior,
                    kLabelledPoint, kTriangleOfTriangles, kStrips},
                   {2},
                   {1, 3}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
