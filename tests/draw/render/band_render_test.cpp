// A screen pass drawn in bands on the worker pool must give the pixels and
// the recorded pick regions of one pass on one thread: each case builds a
// small sketch whose objects cross the bands' edges and compares the two,
// over the whole view, over a clipped rectangle whose edges fall inside
// bands and over a rectangle that reaches beyond the image.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Before the painting library, whose keyword macros clash with their names.
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"

#include "../draw_test_support.h"
#include "compute/calculations/expression_object.h"
#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "compute/parameters/parameters.h"
#include "compute/sampling/sampler_data.h"
#include "core/memory/list_arena.h"
#include "core/tasks/worker_pool.h"
#include "draw/regions/pick_region_recording.h"
#include "draw/render/band_render.h"
#include "draw/render/view_render.h"
#include "draw/spans/span_fill.h"
#include "draw/spans/span_pages.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/creation/new_gobj.h"
#include "model/creation/object_chain.h"
#include "model/kinds/geometric_kinds.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "model/objects/opacity.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/band_rows.h"
#include "model/update/draw_pass.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

using testing::constructInSketch;
using testing::FakeView;
using testing::freePointInSketch;

constexpr int kWidth = 240;
constexpr int kHeight = 400;
constexpr int kBands = 4;

// Points, segments, circles, arcs and interiors spread over the view's
// height, so that most of them cross a band's edge.
std::vector<GObj*> buildFigure() {
    std::vector<GObj*> points;
    for (int i = 0; i < 8; ++i) {
        points.push_back(freePointInSketch(20 + (i * 67) % 200, 15 + i * 48));
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        constructInSketch(constraint::Segment, {points[i], points[i + 1]});
    }
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {points[2], points[4]});
    constructInSketch(constraint::CircleInterior, {circle});
    constructInSketch(constraint::Arc3Points, {points[1], points[3], points[6]});
    constructInSketch(constraint::PolygonFromPoints, {points[0], points[5], points[7]});
    return points;
}

// The locus of a segment from a point driven round a circle of radius 8
// about (cx, cy) to the point (fx, fy), and of the circle through the
// driver about the fixed point: families of shapes, whose drawing records
// pick regions.
void buildShapeLoci(double cx, double cy, double fx, double fy) {
    GObj* centre = freePointInSketch(cx, cy);
    GObj* rim = freePointInSketch(cx + 8, cy);
    GObj* path = constructInSketch(constraint::CircleFromTwoPoints, {centre, rim});
    GObj* driver = constructInSketch(constraint::PointOnPath, {path});
    GObj* fixed = freePointInSketch(fx, fy);
    GObj* segment = constructInSketch(constraint::Segment, {driver, fixed});
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {fixed, driver});
    for (GObj* traced : {segment, circle}) {
        ListRef parents = 0;
        for (GObj* parent : {traced, path, driver, traced}) {
            listAppendPointer(&parents, parent);
        }
        std::int16_t status = 0;
        GObj* locus = newGObjOfConstraint(kShown, parents, constraint::GeomLocus, nullptr, 0, true,
                                          false, &status);
        ASSERT_NE(locus, nullptr);
        recomputeGObj(locus, nullptr, true);
    }
}

// The figure of a, mapped by a to b, iterated n times.
void iterateAToB(GObj* a, GObj* b, double n) {
    GObj* pairs[] = {a, b};
    IterationOptions options;
    options.recordUndo = false;
    GObj* map = makeIteration(1, 1, pairs, nullptr, static_cast<std::int32_t>(n), options);
    ASSERT_NE(map, nullptr);
    recomputeDependents(map);
    ASSERT_EQ(mapRecord(map).imageCount, n);
}

// A translucent rectangle 3 cm high and 4 / n cm wide from (x, y) up, with
// its corners, iterated n times to the right.
void buildIteratedStrips(double x, double y, double n) {
    GObj* count = newParameterFromValue(n);
    GObj* zero = newParameterFromValue(0);
    GObj* up = newParameterFromValue(90);
    GObj* height = newParameterFromValue(3);
    ExprToken row[] = {4, kOpDivide, referenceToken(0)};
    StagedExpression staged;
    staged.tokens = {kFormPlainCalculation, 3, row};
    ListRef parents = 0;
    listAppendPointer(&parents, count);
    GObj* width =
        createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, parents);
    ASSERT_NE(width, nullptr);
    recomputeGObj(width, nullptr, false);
    GObj* a = freePointInSketch(x, y);
    GObj* b = constructInSketch(constraint::TranslateMeasureDistMeasureAngle, {a, zero, width});
    GObj* aTop = constructInSketch(constraint::TranslateMeasureDistMeasureAngle, {a, up, height});
    GObj* bTop = constructInSketch(constraint::TranslateMeasureDistMeasureAngle, {b, up, height});
    setGObjOpacity(constructInSketch(constraint::PolygonFromPoints, {a, b, bTop, aTop}), 0.4f);
    iterateAToB(a, b, n);
}

// A segment, a circle, its interior and an arc about (x, y), iterated n times
// down and to the right, 2 / n cm a step.
void buildIteratedRounds(double x, double y, double n) {
    GObj* down = newParameterFromValue(-60);
    GObj* slant = newParameterFromValue(60);
    GObj* across = newParameterFromValue(20);
    GObj* length = newParameterFromValue(0.6);
    GObj* step = newParameterFromValue(2 / n);
    GObj* a = freePointInSketch(x, y);
    GObj* b = constructInSketch(constraint::TranslateMeasureDistMeasureAngle, {a, down, step});
    GObj* top = constructInSketch(constraint::TranslateMeasureDistMeasureAngle, {a, slant, length});
    GObj* side =
        constructInSketch(constraint::TranslateMeasureDistMeasureAngle, {a, across, length});
    constructInSketch(constraint::Segment, {a, top});
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {a, top});
    setGObjOpacity(constructInSketch(constraint::CircleInterior, {circle}), 0.3f);
    constructInSketch(constraint::Arc3Points, {side, a, top});
    iterateAToB(a, b, n);
}

// What the last passes recorded for each sampler of the sketch: its records'
// bytes, or nothing.
std::vector<std::vector<std::byte>> recordedRegions(const Sketch* sketch) {
    std::vector<std::vector<std::byte>> regions;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->kind != kind::Sampler) {
            continue;
        }
        const SampleSpan* span = drawnSamplesOf(obj);
        std::vector<std::byte> bytes;
        if (span != nullptr) {
            const auto* first = static_cast<const std::byte*>(span->records);
            bytes.assign(first, first + std::size_t(span->count) * std::size_t(span->stride));
        }
        regions.push_back(std::move(bytes));
    }
    return regions;
}

struct BandCase {
    std::string name;
    // Changes the figure; `trace` drags a traced point to fill the trace
    // layers of the views first.
    std::function<void(std::vector<GObj*>& points)> build;
    bool trace = false;
};

void PrintTo(const BandCase& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<BandCase>& bandCases() {
    static const std::vector<BandCase> cases{
        {"Figure", [](std::vector<GObj*>&) {}},
        {"TranslucentInteriors",
         [](std::vector<GObj*>& p) {
             setGObjOpacity(constructInSketch(constraint::PolygonFromPoints, {p[1], p[4], p[6]}),
                            0.4f);
             GObj* big = constructInSketch(constraint::CircleFromTwoPoints, {p[3], p[7]});
             setGObjOpacity(constructInSketch(constraint::CircleInterior, {big}), 0.3f);
         }},
        {"Selections",
         [](std::vector<GObj*>& p) {
             selectGObj(p[2]);
             selectGObj(constructInSketch(constraint::Segment, {p[0], p[6]}));
             selectGObj(constructInSketch(constraint::PolygonFromPoints, {p[1], p[3], p[5]}));
             GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {p[5], p[6]});
             selectGObj(constructInSketch(constraint::CircleInterior, {circle}));
         }},
        {"Labels",
         [](std::vector<GObj*>& p) {
             for (GObj* point : p) {
                 point->label.showLabel = true;
             }
         }},
        {"Traces", [](std::vector<GObj*>& p) { p[3]->traced = 1; }, true},
        // Tick labels share one template tree per axis, which each band fills
        // in as it draws the labels in its rows.
        {"AxesWithTickLabels",
         [](std::vector<GObj*>&) {
             ASSERT_NE(newFittedCoordinateSystem(0, nullptr, false, false, nullptr), nullptr);
         }},
        // Across the bands' edges, and above the image, where only the
        // rectangle beyond it reaches.
        {"ShapeLoci",
         [](std::vector<GObj*>&) {
             buildShapeLoci(120, 130, 60, 250);
             buildShapeLoci(200, 300, 150, 380);
             buildShapeLoci(120, -30, 60, -24);
         }},
        // Strips a third of a pixel wide, some narrowed to no pixel by their
        // rounded corners, which lie several to a pixel, in rows every 8
        // pixels down the view, so that some meet a band's edge: the copies
        // each band passes over are those one pass passes over.
        {"IteratedStrips",
         [](std::vector<GObj*>&) {
             for (int i = 0; i < 15; ++i) {
                 buildIteratedStrips(20 + 12 * i, 130 + 8 * i, 400);
             }
         }},
        // Segments, circles, discs and arcs a tenth of a pixel apart, whose
        // copies go down across the bands' edges: the copies each band passes
        // over as repeats are those one pass passes over.
        {"IteratedRounds",
         [](std::vector<GObj*>&) {
             for (int i = 0; i < 6; ++i) {
                 buildIteratedRounds(40 + 30 * i, 60 + 30 * i, 800);
             }
         }},
    };
    return cases;
}

class BandRenderTest : public testing::SketchDrawTest,
                       public ::testing::WithParamInterface<BandCase> {
  protected:
    BandRenderTest() : SketchDrawTest(kWidth, kHeight) {}
    void SetUp() override {
        setProcessorCount(kBands);
        SketchDrawTest::SetUp();
    }
    void TearDown() override {
        endTrackedDrag();
        SketchDrawTest::TearDown();
        setProcessorCount(0);
    }

    // A render pass clipped to the rectangle, as the shell's view runs one,
    // in bands or in one pass; the number of bands drawn.
    static int render(FakeView& view, Rect16 rect, bool banded) {
        view.port.deviceContext = view.memoryDC.get();
        view.port.frameRect = {rect.left, rect.top, rect.right, rect.bottom};
        const DeviceRect clip{rect.left, rect.top, rect.right, rect.bottom};
        beginViewRender(rect, &clip, &view.port);
        DrawContext context;
        context.port = &view.port;
        int bands = 1;
        if (banded) {
            bands = drawSketchScreenInBands(rect, &context, kBands);
        } else {
            drawSketchScreen(rect, &context);
        }
        endViewRender(&view.port);
        view.memoryDC->selectClipRect(nullptr);
        view.memoryDC->surface()->finish();
        return bands;
    }

    // Drags the point a few steps, both views redrawing each tick; the
    // banded one draws the moving trace in one pass.
    void dragThrough(GObj* point, FakeView& banded, FakeView& whole) {
        DragPlan plan;
        ASSERT_TRUE(planDrag(kDragTranslate, &point, 1, plan));
        ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{0, 0}, 0));
        for (const DPoint& to : {DPoint{5, 60}, DPoint{30, 120}, DPoint{-20, 190}}) {
            trackDragTo(to);
            runTrackedDragTick(sketch);
            EXPECT_EQ(render(banded, sketch->window, true), 1) << "a moving trace is drawn once";
            render(whole, sketch->window, false);
            EXPECT_EQ(banded.buffer, whole.buffer) << "while the trace grows";
        }
        endTrackedDrag();
    }
};

TEST_P(BandRenderTest, BandsGiveThePixelsAndPickRegionsOfOnePass) {
    std::vector<GObj*> points = buildFigure();
    GetParam().build(points);
    FakeView banded(kWidth, kHeight, nullptr);
    FakeView whole(kWidth, kHeight, nullptr);
    if (GetParam().trace) {
        dragThrough(points[3], banded, whole);
    }
    // The whole view; edges inside bands, and a first band that starts below
    // the image's top; the image and what lies beyond it.
    const Rect16 rects[] = {sketch->window, Rect16{13, 70, 201, 333},
                            Rect16{-40, -40, kWidth + 40, kHeight + 40}};
    for (const Rect16& rect : rects) {
        SCOPED_TRACE(::testing::Message() << rect.left << ", " << rect.top);
        clearPickRegions();
        const int bands = render(banded, rect, true);
        if (&rect == &rects[0]) {
            EXPECT_EQ(bands, kBands);
        } else {
            EXPECT_GT(bands, 1);
        }
        const auto bandRegions = recordedRegions(sketch);
        clearPickRegions();
        render(whole, rect, false);
        EXPECT_EQ(banded.buffer, whole.buffer);
        EXPECT_EQ(bandRegions, recordedRegions(sketch));
    }
    if (GetParam().name == "ShapeLoci") {
        const auto regions = recordedRegions(sketch);
        ASSERT_EQ(regions.size(), 6u);
        for (const auto& bytes : regions) {
            EXPECT_FALSE(bytes.empty()) << "every locus meets the last rectangle";
        }
    }
}

// The objects each band meets are kept for the passes after: reused while
// nothing changes, made again when the sketch changes, so that the bands
// still give the pixels of one pass.
class BandRowsTest : public BandRenderTest {
  protected:
    // The figure with a translucent interior over the others, so that a
    // change of drawing order shows.
    void SetUp() override {
        BandRenderTest::SetUp();
        points = buildFigure();
        GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {points[3], points[6]});
        interior = constructInSketch(constraint::CircleInterior, {circle});
        setGObjOpacity(interior, 0.5f);
    }

    // Draws the whole view in bands and in one pass, which must agree; the
    // rows the bands drew with.
    std::shared_ptr<const BandRowIndex> drawBoth(FakeView& banded, FakeView& whole) {
        EXPECT_EQ(render(banded, sketch->window, true), kBands);
        const Rect16 usedByBands = sketch->usedBounds;
        std::shared_ptr<const BandRowIndex> rows = sketch->bandRows;
        render(whole, sketch->window, false);
        EXPECT_EQ(banded.buffer, whole.buffer);
        EXPECT_EQ(usedByBands, sketch->usedBounds);
        return rows;
    }

    std::vector<GObj*> points;
    GObj* interior = nullptr;
};

// On an image larger than the processor's cache, bands whose own rows are
// far smaller blend their fills as they come and keep no store of spans: a
// view at scale 2 drawn in eight bands held one such store a band at once,
// some 70 MB. One pass over the whole image still keeps its spans.
TEST_F(BandRowsTest, BandsOfFewRowsKeepNoSpansOnALargeImage) {
    FakeView banded(2400, 2000, nullptr);
    FakeView whole(2400, 2000, nullptr);
    ASSERT_GE(banded.buffer.sizeInBytes(), kDeferredFillBytes);
    const std::uint64_t before = spanPagesMapped();
    EXPECT_EQ(render(banded, sketch->window, true), kBands);
    EXPECT_EQ(spanPagesMapped(), before);
    render(whole, sketch->window, false);
    EXPECT_GT(spanPagesMapped(), before);
    EXPECT_EQ(banded.buffer, whole.buffer);
}

TEST_F(BandRowsTest, BandsVisitTheirOwnObjectsUntilTheSketchChanges) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a still point moved from the first band to the last",
         [this] {
             GObj* point = points[0];
             invalidateGObj(point);
             setPointLocation(nullptr, point, true, 150, 380);
             recomputeDependents(point);
             invalidateGObj(point);
         }},
        {"a circle added",
         [this] {
             constructInSketch(constraint::CircleFromTwoPoints, {points[7], points[1]});
         }},
        {"a point hidden", [this] { setGObjHidden(points[5], kHiddenByUser, false); }},
        {"the interior sent to the back of its ring",
         [this] {
             GObj* entry =
                 currentSketch()->layerRings[static_cast<std::size_t>(gobjLayer(interior))];
             ASSERT_NE(entry, nullptr);
             removeFromLayerRing(interior);
             interior->layerOrder = entry->layerOrder - 1;
             insertInLayerRing(interior);
         }},
    };
    FakeView banded(kWidth, kHeight, nullptr);
    FakeView whole(kWidth, kHeight, nullptr);
    std::shared_ptr<const BandRowIndex> rows = drawBoth(banded, whole);
    ASSERT_NE(rows, nullptr);
    std::size_t drawn = 0;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        drawn += obj->hidden == kShown && obj->defined ? 1 : 0;
    }
    // Each object's work at least 1, shared out over its rows; none where
    // no object lies.
    const double work = rows->workIn(-30000, 30000);
    EXPECT_GE(work, static_cast<double>(drawn));
    EXPECT_NEAR(rows->workIn(-30000, 200) + rows->workIn(200, 30000), work, 1e-6);
    EXPECT_EQ(rows->workIn(5000, 5100), 0.0);
    // Quarters of the view's rows, and rows far below it.
    EXPECT_EQ(rows->visits(Rect16{0, 5000, kWidth, 5100}), 0u);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const Rect16 rows16{0, static_cast<std::int16_t>(quarter * kHeight / 4), kWidth,
                            static_cast<std::int16_t>((quarter + 1) * kHeight / 4)};
        const std::size_t visited = rows->visits(rows16);
        EXPECT_GT(visited, 0u) << quarter;
        EXPECT_LT(visited, drawn) << quarter;
        EXPECT_GT(rows->workIn(rows16.top, rows16.bottom), 0.0) << quarter;
    }
    EXPECT_EQ(drawBoth(banded, whole), rows) << "nothing changed";
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        const std::shared_ptr<const BandRowIndex> remade = drawBoth(banded, whole);
        EXPECT_NE(remade, rows);
        rows = remade;
        EXPECT_EQ(drawBoth(banded, whole), rows);
    }
}

TEST_F(BandRowsTest, ADraggedPointIsDrawnByEveryBandItCrosses) {
    FakeView banded(kWidth, kHeight, nullptr);
    FakeView whole(kWidth, kHeight, nullptr);
    drawBoth(banded, whole);
    GObj* point = points[0];
    DragPlan plan;
    ASSERT_TRUE(planDrag(kDragTranslate, &point, 1, plan));
    ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{0, 0}, 0));
    std::shared_ptr<const BandRowIndex> rows;
    // From the first band through each of the others.
    for (const DPoint& to : {DPoint{10, 5}, DPoint{30, 120}, DPoint{-10, 230}, DPoint{60, 360}}) {
        SCOPED_TRACE(to.y);
        trackDragTo(to);
        runTrackedDragTick(sketch);
        const std::shared_ptr<const BandRowIndex> drawnWith = drawBoth(banded, whole);
        if (rows) {
            EXPECT_EQ(drawnWith, rows) << "moving objects change no band's rows";
        }
        rows = drawnWith;
    }
    endTrackedDrag();
}

TEST_F(BandRowsTest, BandsAreCutWhereTheWorkIsSharedEqually) {
    // 400 rows: six row steps of 64 and one of 16, each with its cost.
    struct Split {
        const char* what;
        std::vector<double> costs;
        double dearest;  // the least the dearest band can cost
    };
    const Split splits[] = {
        {"equal", {1, 1, 1, 1, 1, 1, 1}, 2},
        {"the first two steps dear", {100, 100, 1, 1, 1, 1, 1}, 100},
        {"both ends dear", {10, 1, 1, 1, 1, 1, 10}, 10},
        {"the last step dear", {1, 1, 1, 1, 1, 1, 50}, 50},
        {"dense in the middle", {1, 5, 5, 5, 5, 1, 1}, 7},
    };
    FakeView view(kWidth, kHeight, nullptr);
    // Draws nothing in bands; each band's rows by its number.
    const auto cut = [&view, this](const BandCost& cost) {
        const Rect16 rect = sketch->window;
        view.port.deviceContext = view.memoryDC.get();
        view.port.frameRect = {rect.left, rect.top, rect.right, rect.bottom};
        beginViewRender(rect, nullptr, &view.port);
        DrawContext context;
        context.port = &view.port;
        std::vector<QRect> rows(kBands);
        EXPECT_EQ(
            runInBands(
                rect, &context, kBands,
                [&rows](Band& band) { rows[static_cast<std::size_t>(band.number)] = band.rows; },
                cost),
            kBands);
        endViewRender(&view.port);
        view.memoryDC->surface()->finish();
        return rows;
    };
    {
        SCOPED_TRACE("no costs: about equal rows");
        const std::vector<QRect> rows = cut({});
        const int heights[] = {64, 128, 128, 80};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].height(), heights[i]) << i;
        }
    }
    for (const Split& split : splits) {
        SCOPED_TRACE(split.what);
        const std::vector<QRect> rows = cut([&split](int top, int) {
            return split.costs[static_cast<std::size_t>(top / kBandRowStep)];
        });
        int top = 0;
        double dearest = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].top(), top) << i;
            EXPECT_EQ(rows[i].top() % kBandRowStep, 0) << i;
            EXPECT_GT(rows[i].height(), 0) << i;
            double cost = 0;
            for (int step = rows[i].top(); step <= rows[i].bottom(); step += kBandRowStep) {
                cost += split.costs[static_cast<std::size_t>(step / kBandRowStep)];
            }
            dearest = std::max(dearest, cost);
            top = rows[i].bottom() + 1;
        }
        EXPECT_EQ(top, kHeight);
        EXPECT_DOUBLE_EQ(dearest, split.dearest);
    }
}

INSTANTIATE_TEST_SUITE_P(Sketches, BandRenderTest, ::testing::ValuesIn(bandCases()),
                         [](const ::testing::TestParamInfo<BandCase>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace trellion
