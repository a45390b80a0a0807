// Drag ticks drawn from the pictures of what stands still must give the
// pixels of whole passes, but for the rounding of laying a picture over
// what lies under it: each case drags something through a small sketch and
// compares, after every tick, the view redrawn from its pictures with a view
// redrawn by ordinary passes over the same rectangle and, where no trace
// accumulates, with a whole redraw of the sketch; the same for the ticks
// drawn in bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Before the painting library, whose keyword macros clash with their names.
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"

#include "../draw_test_support.h"
#include "draw/model_sketch_services.h"
#include "draw/port/color_utilities.h"
#include "draw/port/surface_pixel_ratio.h"
#include "draw/render/band_render.h"
#include "draw/render/drag_pictures.h"
#include "draw/render/pixel_buffer.h"
#include "draw/render/view_render.h"
#include "draw/spans/span_pages.h"
#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "model/objects/color_ref.h"
#include "model/objects/opacity.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

using testing::FakeView;

constexpr int kWidth = 200;
constexpr int kHeight = 150;
// What laying pictures over each other may change in a channel.
constexpr int kMostRounding = 3;
// A unit more on a screen of ratio 2: its outlines' edges lay more partly
// covered pixels over dark ones (seen on the green of circles over points).
constexpr int kMostRoundingAtRatioTwo = 4;

// The largest difference between the two images in any channel of any pixel.
int channelDistance(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format() || a.depth() != 32) {
        return 256;
    }
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* one = reinterpret_cast<const std::uint32_t*>(a.constScanLine(y));
        const auto* other = reinterpret_cast<const std::uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(static_cast<int>((one[x] >> shift) & 0xFF) -
                                       static_cast<int>((other[x] >> shift) & 0xFF));
                most = std::max(most, d);
            }
        }
    }
    return most;
}

GObj* construct(ConstraintId constraint, std::initializer_list<GObj*> parents) {
    return testing::constructInSketch(constraint, parents);
}
GObj* freePoint(double x, double y) {
    return testing::freePointInSketch(x, y);
}

// What a case builds: the objects to drag, and what happens to the sketch
// before a given tick (null when nothing does).
struct DragScene {
    std::vector<GObj*> dragged;
    std::function<void(int tick)> beforeTick;
    // Where the pointer goes, tick by tick; empty for the usual small steps.
    std::vector<DPoint> moves;
    // What happens before the ticks changes nothing the pictures hold: they
    // are made at the first tick only all the same.
    bool madeOnce = false;
};

// A merge target's highlight comes or goes, as the drag's merge tracker
// sets it: no change of the still object itself.
void lightUp(GObj* obj, bool on) {
    obj->highlightBits = static_cast<std::int16_t>(on ? (obj->highlightBits | kHighlighted)
                                                      : (obj->highlightBits & ~kHighlighted));
    invalidateGObjHighlight(obj);
}

// A crowded figure every case drags through: translucent interiors under
// segments, circles and points, in several layers.
struct Figure {
    GObj* a;
    GObj* b;
    GObj* c;
    GObj* d;
    GObj* segment;
    GObj* circle;
};

Figure buildFigure() {
    Figure f{};
    f.a = freePoint(40, 40);
    f.b = freePoint(150, 50);
    f.c = freePoint(90, 120);
    f.d = freePoint(120, 90);
    construct(constraint::PolygonFromPoints, {f.a, f.b, f.c});
    f.segment = construct(constraint::Segment, {f.a, f.d});
    construct(constraint::Segment, {f.b, f.c});
    f.circle = construct(constraint::CircleFromTwoPoints, {f.c, f.d});
    construct(constraint::CircleInterior, {f.circle});
    construct(constraint::Midpoint, {f.segment});
    // Drawn after the dragged objects in their layers: still objects above.
    GObj* late = freePoint(100, 60);
    construct(constraint::Segment, {late, f.b});
    construct(constraint::PolygonFromPoints, {late, f.c, f.d});
    return f;
}

struct DragCase {
    std::string name;
    std::function<DragScene(Figure&)> build;
};

void PrintTo(const DragCase& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<DragCase>& dragCases() {
    static const std::vector<DragCase> cases{
        {"FreePoint",
         [](Figure& f) {
             return DragScene{{f.d}, nullptr};
         }},
        {"PointOnPath",
         [](Figure& f) {
             GObj* onPath = construct(constraint::PointOnPath, {f.segment});
             construct(constraint::Segment, {onPath, f.b});
             return DragScene{{onPath}, nullptr};
         }},
        {"SegmentUnderTranslucentInterior",
         [](Figure& f) {
             GObj* cover = construct(constraint::PolygonFromPoints, {f.a, f.b, f.d});
             setGObjOpacity(cover, 0.5f);
             return DragScene{{f.segment}, nullptr};
         }},
        {"FarApartUnderTranslucentCover",
         [](Figure& f) {
             // Tiles far apart change, the ones between them stay.
             GObj* far = freePoint(190, 140);
             GObj* near = freePoint(8, 8);
             construct(constraint::Segment, {f.d, far});
             construct(constraint::Segment, {near, f.d});
             GObj* cover = construct(constraint::PolygonFromPoints, {near, far, f.b});
             setGObjOpacity(cover, 0.4f);
             return DragScene{{f.d}, nullptr};
         }},
        {"ArcsAndInteriors",
         [](Figure& f) {
             GObj* arc = construct(constraint::Arc3Points, {f.a, f.d, f.b});
             GObj* other = construct(constraint::Arc3Points, {f.d, f.c, freePoint(20, 130)});
             GObj* sector = construct(constraint::ArcSector, {arc});
             setGObjOpacity(sector, 0.5f);
             construct(constraint::ArcSegment, {other});
             return DragScene{{f.d}, nullptr};
         }},
        {"DraggedFarAtOnce",
         [](Figure& f) {
             // Steps longer than a tile: the outlines cannot vouch for the
             // tiles between them.
             GObj* big = construct(constraint::CircleFromTwoPoints, {f.d, f.a});
             setGObjOpacity(construct(constraint::CircleInterior, {big}), 0.3f);
             return DragScene{{f.d}, nullptr, {{3, 1}, {60, -20}, {-40, 30}, {5, 5}}};
         }},
        {"MovingInteriorFadesMidDrag",
         [](Figure& f) {
             // Tiles wholly inside the moving fill change only by its colour.
             GObj* big = construct(constraint::CircleFromTwoPoints, {f.d, f.a});
             GObj* interior = construct(constraint::CircleInterior, {big});
             setGObjOpacity(interior, 0.6f);
             return DragScene{{f.d}, [interior](int tick) {
                                  if (tick == 2) {
                                      setGObjOpacity(interior, 0.25f);
                                  }
                              }};
         }},
        {"LabelledPoints",
         [](Figure& f) {
             f.d->label.showLabel = true;
             f.b->label.showLabel = true;
             return DragScene{{f.d}, nullptr};
         }},
        {"TracedPoint",
         [](Figure& f) {
             f.d->traced = 1;
             return DragScene{{f.d}, nullptr};
         }},
        {"SelectionDuringDrag",
         [](Figure& f) {
             selectGObj(f.d);
             selectGObj(f.circle);
             GObj* other = f.b;
             return DragScene{{f.d}, [other](int tick) {
                                  if (tick == 2) {
                                      selectGObj(other);
                                  }
                              }};
         }},
        {"DependentsAmongStillObjects",
         [](Figure& f) {
             // Moving and still objects alternate in every layer's ring,
             // some translucent, one still one selected: many runs, more
             // than are kept as pictures.
             for (int i = 0; i < 12; ++i) {
                 GObj* moving = construct(constraint::Segment, {f.d, i % 2 ? f.a : f.b});
                 GObj* still = construct(constraint::Segment, {f.a, f.c});
                 if (i == 3) {
                     selectGObj(still);
                 }
                 if (i % 4 == 0) {
                     GObj* circle = construct(constraint::CircleFromTwoPoints, {f.d, f.b});
                     setGObjOpacity(construct(constraint::CircleInterior, {circle}), 0.4f);
                     GObj* cover = construct(constraint::PolygonFromPoints, {f.a, f.b, f.c});
                     setGObjOpacity(cover, 0.3f);
                 }
                 construct(constraint::Midpoint, {moving});
                 construct(constraint::Midpoint, {still});
             }
             return DragScene{{f.d}, nullptr};
         }},
        {"MovingObjectHighlightedMidDrag",
         [](Figure& f) {
             // Held back to its layer's end, it is drawn in another place
             // of the order while the same objects move.
             GObj* segment = f.segment;
             return DragScene{{f.d}, [segment](int tick) {
                                  if (tick == 2) {
                                      invalidateGObj(segment);
                                      segment->highlightBits = static_cast<std::int16_t>(
                                          segment->highlightBits | kHighlighted);
                                  }
                              }};
         }},
        {"StillObjectsLitAndDarkenedMidDrag",
         [](Figure& f) {
             // A point, then a segment drawn after the dragged objects: each
             // is held back to its layer's end while lit.
             GObj* point = f.b;
             GObj* segment = construct(constraint::Segment, {freePoint(60, 100), f.c});
             return DragScene{{f.d},
                              [point, segment](int tick) {
                                  if (tick == 1) {
                                      lightUp(point, true);
                                  } else if (tick == 2) {
                                      lightUp(point, false);
                                      lightUp(segment, true);
                                  }
                              },
                              {},
                              true};
         }},
        {"StillObjectChangesMidDrag",
         [](Figure& f) {
             GObj* still = f.b;
             return DragScene{{f.a}, [still](int tick) {
                                  if (tick == 2) {
                                      invalidateGObj(still);
                                      setPointLocation(nullptr, still, true, 160, 70);
                                      recomputeDependents(still);
                                      invalidateGObj(still);
                                  }
                              }};
         }},
    };
    return cases;
}

class DragPicturesTest : public testing::SketchDrawTest,
                         public ::testing::WithParamInterface<DragCase> {
  protected:
    DragPicturesTest() : SketchDrawTest(kWidth, kHeight) {}
    void TearDown() override {
        endTrackedDrag();
        SketchDrawTest::TearDown();
    }

    // A render pass clipped to the rectangle, as the shell's view runs one;
    // through the pictures when they are given.
    static void render(FakeView& view, Rect16 rect, DragPictures* pictures) {
        view.port.deviceContext = view.memoryDC.get();
        view.port.frameRect = {rect.left, rect.top, rect.right, rect.bottom};
        const DeviceRect clip{rect.left, rect.top, rect.right, rect.bottom};
        beginViewRender(rect, &clip, &view.port);
        fillPortBackground(&view.port);
        DrawContext context;
        context.port = &view.port;
        if (pictures != nullptr) {
            pictures->drawSketchScreen(rect, &context);
        } else {
            drawSketchScreen(rect, &context);
        }
        endViewRender(&view.port);
        view.memoryDC->selectClipRect(nullptr);
        view.memoryDC->surface()->finish();
    }

    static Rect16 grown(const Rect16& r) {
        const auto by = [](int v, int d) { return static_cast<std::int16_t>(v + d); };
        return {by(r.left, -kMargin), by(r.top, -kMargin), by(r.right, kMargin),
                by(r.bottom, kMargin)};
    }
};

TEST_P(DragPicturesTest, TicksMatchWholePasses) {
    Figure figure = buildFigure();
    DragScene scene = GetParam().build(figure);
    const bool traces = scene.dragged.front()->traced != 0;
    FakeView kept(kWidth, kHeight, nullptr);
    FakeView passes(kWidth, kHeight, nullptr);
    // The same ticks drawn in bands on the worker pool, in one pass whose
    // fills and pictures are laid only in the tiles that change, and whole
    // once the tiles do not pay, from the still pictures laid over each other.
    // And run by run: only the pixels the changing objects may change.
    FakeView keptInBands(kWidth, kHeight, nullptr);
    FakeView keptMasked(kWidth, kHeight, nullptr);
    FakeView keptWhole(kWidth, kHeight, nullptr);
    FakeView keptRuns(kWidth, kHeight, nullptr);
    DragPictures pictures;
    DragPictures picturesInBands;
    DragPictures picturesMasked;
    DragPictures picturesWhole;
    DragPictures picturesRuns;
    picturesInBands.setBands(3);
    picturesMasked.setMaskedAlways(true);
    picturesRuns.setSpanTicks(true);
    // Their fills blended row by row, as on a large screen.
    picturesWhole.setFillsRowByRowFrom(0);
    picturesRuns.setFillsRowByRowFrom(0);
    // However little the tiles save in so small a view, their pixels are checked.
    pictures.setTilesAlways(true);
    picturesInBands.setTilesAlways(true);
    // Every still run of so small a sketch is short: each is kept as a
    // picture all the same.
    pictures.setShortStillRun(0);
    picturesInBands.setShortStillRun(0);
    picturesMasked.setShortStillRun(0);
    picturesWhole.setShortStillRun(0);
    picturesRuns.setShortStillRun(0);
    // Most of so small a figure moves: the pictures are kept all the same.
    for (DragPictures* each : {&pictures, &picturesInBands, &picturesMasked, &picturesWhole, &picturesRuns}) {
        each->setWholeTicksFrom(2);
    }
    render(kept, sketch->window, nullptr);
    render(passes, sketch->window, nullptr);
    render(keptInBands, sketch->window, nullptr);
    render(keptMasked, sketch->window, nullptr);
    render(keptWhole, sketch->window, nullptr);
    render(keptRuns, sketch->window, nullptr);
    sketch->invalidRect = kEmptyRect16;

    DragPlan plan;
    ASSERT_TRUE(planDrag(kDragTranslate, scene.dragged.data(),
                         static_cast<int>(scene.dragged.size()), plan));
    ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{0, 0}, 0));
    std::vector<DPoint> moves{{3, 1}, {9, -4}, {14, 6}, {6, 12}, {-5, 3}};
    if (!scene.moves.empty()) {
        moves = scene.moves;
    }
    int tick = 0;
    int tiledTicks = 0;
    int maskedTicks = 0;
    int runTicks = 0;
    for (const DPoint& to : moves) {
        if (scene.beforeTick) {
            scene.beforeTick(tick);
        }
        trackDragTo(to);
        runTrackedDragTick(sketch);
        const Rect16 rect = grown(sketch->invalidRect);
        sketch->invalidRect = kEmptyRect16;
        render(passes, rect, nullptr);
        render(kept, rect, &pictures);
        render(keptInBands, rect, &picturesInBands);
        render(keptMasked, rect, &picturesMasked);
        render(keptWhole, rect, &picturesWhole);
        render(keptRuns, rect, &picturesRuns);
        EXPECT_TRUE(pictures.kept()) << "tick " << tick;
        if ((!scene.beforeTick || scene.madeOnce) && !traces) {
            EXPECT_EQ(pictures.timesMade(), 1) << "made at the first tick only";
        }

        tiledTicks += pictures.tilesDrawn() >= 0 ? 1 : 0;
        maskedTicks += picturesMasked.tilesDrawn() >= 0 ? 1 : 0;
        runTicks += picturesRuns.tilesDrawn() >= 0 ? 1 : 0;
        EXPECT_LE(channelDistance(kept.buffer, passes.buffer), kMostRounding) << "tick " << tick;
        EXPECT_LE(channelDistance(keptInBands.buffer, passes.buffer), kMostRounding)
            << "tick " << tick << " in bands";
        EXPECT_LE(channelDistance(keptMasked.buffer, passes.buffer), kMostRounding)
            << "tick " << tick << " masked";
        EXPECT_LE(channelDistance(keptWhole.buffer, passes.buffer), kMostRounding)
            << "tick " << tick << " whole";
        EXPECT_LE(channelDistance(keptRuns.buffer, passes.buffer), kMostRounding)
            << "tick " << tick << " run by run";
        if (!traces) {
            FakeView whole(kWidth, kHeight, nullptr);
            render(whole, sketch->window, nullptr);
            EXPECT_LE(channelDistance(kept.buffer, whole.buffer), kMostRounding) << "tick " << tick;
            EXPECT_LE(channelDistance(keptRuns.buffer, whole.buffer), kMostRounding)
                << "tick " << tick << " run by run";
        }
        ++tick;
    }
    // Once made, the pictures serve ticks tile by tile; a growing trace is
    // drawn whole.
    EXPECT_EQ(tiledTicks > 0, !traces);
    EXPECT_EQ(maskedTicks > 0, !traces);
    EXPECT_EQ(runTicks > 0, !traces);
    // Once the drag ends, the next redraw lets the pictures go.
    endTrackedDrag();
    render(kept, sketch->window, &pictures);
    EXPECT_FALSE(pictures.kept());
    EXPECT_EQ(pictures.bytes(), 0u);
}

// The view on a screen of ratio 2 (or `scale`): each unit two device pixels
// a side, as the shell's view draws there.
struct ScaledDragView {
    explicit ScaledDragView(double scale = 2)
        : scale(scale),
          buffer(static_cast<int>(std::ceil(scale * kWidth)), static_cast<int>(std::ceil(scale * kHeight)),
                 QImage::Format_ARGB32_Premultiplied) {
        buffer.fill(Qt::white);
        auto surface = std::make_shared<Surface>(&buffer);
        ratio = std::make_unique<SurfacePixelRatio>(surface.get(), scale);
        dc = std::make_unique<DeviceContext>(surface);
        dc->setWindowScale(scale);
        port.targetDC = dc.get();
        port.memoryDC = dc.get();
        port.bufferExtent = {0, 0, kWidth, kHeight};
        port.pageRect = {-kWidth, -kHeight, 2 * kWidth, 2 * kHeight};
        initContrastColors(&port, 0xFFFFFF, makeColorRef(255, 0, 255));
        for (std::size_t i = 0; i < layers.size(); ++i) {
            setPixelBufferScale(&layers[i], static_cast<int>(std::ceil(scale - 1e-9)));
            coverPixelBufferRect(0, 0, kWidth, kHeight, &layers[i]);
            port.layers[i].bitmap = &layers[i];
        }
    }
    ~ScaledDragView() { dc->surface()->finish(); }
    ScaledDragView(const ScaledDragView&) = delete;
    ScaledDragView& operator=(const ScaledDragView&) = delete;

    // Through the pictures when they are given, else in `bands` bands.
    void render(const Rect16& rect, DragPictures* pictures, int bands = 1) {
        port.deviceContext = dc.get();
        port.frameRect = {rect.left, rect.top, rect.right, rect.bottom};
        const auto device = [this](int v, bool up) {
            return static_cast<int>(up ? std::ceil(v * scale) : std::floor(v * scale));
        };
        const DeviceRect clip{device(rect.left, false), device(rect.top, false), device(rect.right, true),
                              device(rect.bottom, true)};
        beginViewRender(rect, &clip, &port);
        fillPortBackground(&port);
        DrawContext context;
        context.port = &port;
        if (pictures != nullptr) {
            pictures->drawSketchScreen(rect, &context);
        } else if (bands > 1) {
            drawSketchScreenInBands(rect, &context, bands);
        } else {
            drawSketchScreen(rect, &context);
        }
        endViewRender(&port);
        dc->surface()->finish();
    }

    double scale;
    QImage buffer;
    std::unique_ptr<SurfacePixelRatio> ratio;
    std::unique_ptr<DeviceContext> dc;
    DrawPort port;
    std::array<VQDPixelBuffer, 3> layers;
};

// On a screen of ratio 2 circles and arcs are outlined by pens two device
// pixels wide, drawn as rings: the ticks still give the whole passes' pixels.
TEST_P(DragPicturesTest, TicksOnAScreenOfRatioTwoMatchWholePasses) {
    Figure figure = buildFigure();
    DragScene scene = GetParam().build(figure);
    ScaledDragView kept;
    ScaledDragView keptRuns;
    ScaledDragView passes;
    DragPictures pictures;
    DragPictures picturesRuns;
    pictures.setTilesAlways(true);
    pictures.setShortStillRun(0);
    picturesRuns.setSpanTicks(true);
    picturesRuns.setShortStillRun(0);
    picturesRuns.setFillsRowByRowFrom(0);
    pictures.setWholeTicksFrom(2);
    picturesRuns.setWholeTicksFrom(2);
    kept.render(sketch->window, nullptr);
    keptRuns.render(sketch->window, nullptr);
    passes.render(sketch->window, nullptr);
    sketch->invalidRect = kEmptyRect16;
    DragPlan plan;
    ASSERT_TRUE(planDrag(kDragTranslate, scene.dragged.data(),
                         static_cast<int>(scene.dragged.size()), plan));
    ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{0, 0}, 0));
    std::vector<DPoint> moves{{3, 1}, {9, -4}, {14, 6}};
    if (!scene.moves.empty()) {
        moves = scene.moves;
    }
    int tick = 0;
    for (const DPoint& to : moves) {
        if (scene.beforeTick) {
            scene.beforeTick(tick);
        }
        trackDragTo(to);
        runTrackedDragTick(sketch);
        const Rect16 rect = grown(sketch->invalidRect);
        sketch->invalidRect = kEmptyRect16;
        passes.render(rect, nullptr);
        kept.render(rect, &pictures);
        keptRuns.render(rect, &picturesRuns);
        EXPECT_TRUE(pictures.kept()) << "tick " << tick;
        EXPECT_LE(channelDistance(kept.buffer, passes.buffer), kMostRoundingAtRatioTwo)
            << "tick " << tick;
        EXPECT_LE(channelDistance(keptRuns.buffer, passes.buffer), kMostRoundingAtRatioTwo)
            << "tick " << tick << " run by run";
        ++tick;
    }
}

INSTANTIATE_TEST_SUITE_P(Drags, DragPicturesTest, ::testing::ValuesIn(dragCases()),
                         [](const ::testing::TestParamInfo<DragCase>& param) {
                             return param.param.name;
                         });

// A point whose segments reach across the whole view: their outlines cross
// most tiles, so the ticks are drawn whole from the first on, and the first
// keeps no picture of what the view shows besides the base.
TEST_F(DragPicturesTest, AWideDragKeepsNoPictureOfTheViewBesidesTheBase) {
    Figure figure = buildFigure();
    GObj* hub = freePoint(100, 75);
    for (int i = 0; i < 12; ++i) {
        construct(constraint::Segment,
                  {hub, freePoint(8 + (i % 4) * 60, i < 4 ? 6 : (i < 8 ? 75 : 144))});
    }
    // Still objects drawn after the moving ones in their layers.
    construct(constraint::Segment, {figure.a, figure.c});
    FakeView kept(kWidth, kHeight, nullptr);
    FakeView passes(kWidth, kHeight, nullptr);
    DragPictures pictures;
    pictures.setShortStillRun(0);
    pictures.setWholeTicksFrom(2);
    render(kept, sketch->window, nullptr);
    render(passes, sketch->window, nullptr);
    sketch->invalidRect = kEmptyRect16;
    DragPlan plan;
    ASSERT_TRUE(planDrag(kDragTranslate, &hub, 1, plan));
    ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{0, 0}, 0));
    const std::size_t image = static_cast<std::size_t>(kept.buffer.sizeInBytes());
    int tick = 0;
    for (const DPoint& to : {DPoint{3, 1}, DPoint{9, -4}, DPoint{14, 6}}) {
        trackDragTo(to);
        runTrackedDragTick(sketch);
        const Rect16 rect = grown(sketch->invalidRect);
        sketch->invalidRect = kEmptyRect16;
        render(passes, rect, nullptr);
        render(kept, rect, &pictures);
        ASSERT_TRUE(pictures.kept());
        EXPECT_EQ(pictures.tilesDrawn(), -1) << "tick " << tick;
        EXPECT_LE(channelDistance(kept.buffer, passes.buffer), kMostRounding) << "tick " << tick;
        if (tick == 0) {
            EXPECT_LT(pictures.bytes(), 2 * image);
        }
        ++tick;
    }
}

// A lesson's figure on the triangle ABC: its interior, medians, the lines
// of the perpendicular bisectors across the view, the circumcircle, the
// angle at A marked and a translucent circle on AB; a still segment and
// circle interior beside it. Dragging A moves most of what is shown.
GObj* buildLessonFigure() {
    GObj* a = freePoint(30, 120);
    GObj* b = freePoint(150, 130);
    GObj* c = freePoint(80, 30);
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* bc = construct(constraint::Segment, {b, c});
    GObj* ca = construct(constraint::Segment, {c, a});
    setGObjOpacity(construct(constraint::PolygonFromPoints, {a, b, c}), 0.5f);
    GObj* midAB = construct(constraint::Midpoint, {ab});
    GObj* midBC = construct(constraint::Midpoint, {bc});
    construct(constraint::Segment, {a, midBC});
    construct(constraint::Segment, {c, midAB});
    GObj* o = construct(constraint::Intersection, {construct(constraint::Perpendicular, {midAB, ab}),
                                                   construct(constraint::Perpendicular, {midBC, bc})});
    construct(constraint::CircleFromTwoPoints, {o, a});
    construct(constraint::Segment, {o, a});
    setGObjOpacity(construct(constraint::AngleMarker_Simple, {b, a, c}), 0.25f);
    GObj* onAB = construct(constraint::CircleFromTwoPoints, {midAB, a});
    setGObjOpacity(construct(constraint::CircleInterior, {onAB}), 0.3f);
    construct(constraint::Midpoint, {ca});
    construct(constraint::Segment, {freePoint(160, 20), freePoint(190, 140)});
    setGObjOpacity(construct(constraint::CircleInterior,
                             {construct(constraint::CircleFromTwoPoints, {freePoint(175, 60), freePoint(190, 60)})}),
                   0.4f);
    return a;
}

// When most of the shown objects move, the ticks are whole passes, in bands
// or not, and keep no pictures (they would cost more than they save): at
// ratios 1, 1.25 and 2 every tick shows the pixels of a whole redraw.
TEST_F(DragPicturesTest, ADragThatMovesMostObjectsKeepsNoPictures) {
    GObj* a = buildLessonFigure();
    for (const double ratio : {1.0, 1.25, 2.0}) {
        for (const int bands : {1, 3}) {
            SCOPED_TRACE(::testing::Message() << "ratio " << ratio << ", " << bands << " bands");
            ScaledDragView kept(ratio);
            ScaledDragView passes(ratio);
            DragPictures pictures;
            pictures.setBands(bands);
            kept.render(sketch->window, nullptr);
            sketch->invalidRect = kEmptyRect16;
            DragPlan plan;
            ASSERT_TRUE(planDrag(kDragTranslate, &a, 1, plan));
            ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{0, 0}, 0));
            int tick = 0;
            for (const DPoint& to : {DPoint{3, 1}, DPoint{12, -6}, DPoint{20, -15}, DPoint{8, 4}}) {
                trackDragTo(to);
                runTrackedDragTick(sketch);
                const Rect16 rect = grown(sketch->invalidRect);
                sketch->invalidRect = kEmptyRect16;
                kept.render(rect, &pictures);
                // The whole view redrawn as the view redraws it, in as many bands.
                passes.render(sketch->window, nullptr, bands);
                EXPECT_TRUE(pictures.kept()) << "tick " << tick;
                EXPECT_EQ(pictures.bytes(), 0u) << "tick " << tick;
                EXPECT_EQ(pictures.timesMade(), 0) << "tick " << tick;
                EXPECT_LE(channelDistance(kept.buffer, passes.buffer), kMostRounding) << "tick " << tick;
                ++tick;
            }
            // Back where it started for the next ratio.
            trackDragTo(DPoint{0, 0});
            runTrackedDragTick(sketch);
            endTrackedDrag();
            sketch->invalidRect = kEmptyRect16;
        }
    }
}

// The ticks of a drag keep their fills' spans in the pages the first took,
// not in pages mapped afresh (a page fault for every 4 KB filled, every
// tick), and so does a drag again after the pictures went: its first tick
// too. Once let go, as a view at rest does, no pages stay kept.
TEST_F(DragPicturesTest, TicksAndDragsAgainTakeNoFreshPagesForTheirSpansTillLetGo) {
    Figure figure = buildFigure();
    ScaledDragView kept;
    DragPictures pictures;
    pictures.setSpanTicks(true);
    pictures.setShortStillRun(0);
    pictures.setFillsRowByRowFrom(0);
    pictures.setWholeTicksFrom(2);
    kept.render(sketch->window, nullptr);
    sketch->invalidRect = kEmptyRect16;
    std::uint64_t mapped = spanPagesMapped();
    const std::vector<DPoint> moves{{3, 1}, {9, -4}, {14, 6}, {4, 8}};
    for (int drag = 0; drag < 2; ++drag) {
        DragPlan plan;
        ASSERT_TRUE(planDrag(kDragTranslate, &figure.c, 1, plan));
        ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{0, 0}, 0));
        for (std::size_t tick = 0; tick < moves.size(); ++tick) {
            trackDragTo(moves[tick]);
            runTrackedDragTick(sketch);
            const Rect16 rect = grown(sketch->invalidRect);
            sketch->invalidRect = kEmptyRect16;
            kept.render(rect, &pictures);
            ASSERT_TRUE(pictures.kept());
            if (drag == 0 && tick == 0) {
                // The first tick maps the pages its spans take, and keeps them.
                EXPECT_GT(spanPagesMapped(), mapped);
                EXPECT_GT(spanPagesKeptBytes(), 0u);
                mapped = spanPagesMapped();
            }
            EXPECT_EQ(spanPagesMapped(), mapped) << "drag " << drag << " tick " << tick;
        }
        trackDragTo(DPoint{0, 0});
        runTrackedDragTick(sketch);
        endTrackedDrag();
        kept.render(sketch->window, &pictures);
        sketch->invalidRect = kEmptyRect16;
        EXPECT_FALSE(pictures.kept());
        EXPECT_GT(spanPagesKeptBytes(), 0u) << "drag " << drag;
    }
    pictures.letSpanPagesGo();
    EXPECT_EQ(spanPagesKeptBytes(), 0u);
}

// Without a drag nothing moves: the pass is drawn whole and nothing is kept.
TEST_F(DragPicturesTest, KeepsNothingWhileNothingMoves) {
    buildFigure();
    FakeView kept(kWidth, kHeight, nullptr);
    FakeView passes(kWidth, kHeight, nullptr);
    DragPictures pictures;
    render(kept, sketch->window, &pictures);
    render(passes, sketch->window, nullptr);
    EXPECT_FALSE(pictures.kept());
    EXPECT_EQ(pictures.bytes(), 0u);
    EXPECT_EQ(kept.buffer, passes.buffer);
}

}  // namespace
}  // namespace trellion
