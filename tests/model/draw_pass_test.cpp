/*
 * Runs the screen, print and export passes over small sketches and compares the text log of a
 * recording port with the expected sequence. The kind classes are given draw functions that each
 * append one line to that log, so the order of its lines is the order of drawing. Further tests
 * read the sketch's own rectangles and its change counter, which invalidation, traces and overlays
 * alter between passes.
 */
#include "model/update/draw_pass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "construction_support.h"
#include "model/creation/create_gobj.h"
#include "model/geometry/rect16_ops.h"
#include "model/update/invalidate.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/model_services.h"
#include "model/update/overlay_invalidation.h"
#include "model/update/overlay_listeners.h"
#include "model/update/selection.h"
#include "recording_draw_port.h"

namespace trellion::testing {
namespace {

// The draw functions below are plain functions without access to the fixture, so they reach its
// port through this pointer. It is valid only between SetUp and TearDown.
RecordingDrawPort* gPort = nullptr;

void recordDraw(DrawContext*, GObj* obj) {
    gPort->log.push_back("draw " + gPort->nameOf(obj));
}
void recordMark(DrawContext*, GObj* obj) {
    gPort->log.push_back("mark " + gPort->nameOf(obj));
}
void recordOutput(DrawContext*, GObj* obj, void*) {
    gPort->log.push_back("out " + gPort->nameOf(obj));
}

class DrawPassTest : public ConstructionTest {
  protected:
    void SetUp() override {
        ConstructionTest::SetUp();
        gPort = &port;
        setDrawPortServices(&port);
        // An object of a kind that is not in this list does not draw through the recording
        // functions, so a test that uses another kind has to add it here.
        for (KindId kind : {kind::Point, kind::Measure, kind::Table, kind::Map, kind::Straight}) {
            KindClass& kc = kindClassForSetup(kind);
            kc.draw = recordDraw;
            kc.drawSelection = recordMark;
            kc.drawForOutput = recordOutput;
        }
        sketch->window = Rect16{0, 0, 500, 500};
    }
    void TearDown() override {
        gPort = nullptr;
        ConstructionTest::TearDown();
    }
    // Creates the object through the engine and then sets by hand what a computation would
    // otherwise supply: the defined flag and the boxes. Both boxes start out equal; a test that
    // needs them to differ changes one afterwards. The name is registered so that log lines can
    // refer to the object.
    GObj* object(KindId kind, const char* name, Rect16 box) {
        GObjHead templ;
        templ.kind = kind;
        int reuse = 0;
        GObj* obj = newGObjFromTemplate(&reuse, nullptr, nullptr, templ, nullptr, 0, 0);
        obj->defined = 1;
        obj->screenBox = box;
        obj->extentBox = box;
        port.names[obj] = name;
        return obj;
    }
    // Clears only the log, so each expected log covers a single pass. The sketch's bounds, traces
    // and invalid rectangle carry over from one call to the next.
    void drawScreen(Rect16 rect = Rect16{0, 0, 500, 500}) {
        port.log.clear();
        drawSketchScreen(rect, &context);
    }
    RecordingDrawPort port;
    DrawContext context;
};

// The selected kinds differ in what they get: the table only its mark, the measure its drawing and
// then its mark, the point its mark first so that the dot ends up on top. The map, the hidden and
// the undefined object leave no line, and layers with nothing to draw are not logged.
TEST_F(DrawPassTest, LayersDrawInOrderWithTheirSelectionModes) {
    GObj* point = object(kind::Point, "point", {10, 10, 14, 14});
    GObj* table = object(kind::Table, "table", {20, 20, 60, 60});
    GObj* measure = object(kind::Measure, "measure", {70, 10, 90, 20});
    object(kind::Map, "map", {0, 0, 5, 5});
    object(kind::Measure, "hidden", {0, 0, 5, 5})->hidden = kHiddenByUser;
    object(kind::Measure, "undefined", {0, 0, 5, 5})->defined = 0;
    for (GObj* obj : {point, table, measure}) {
        selectGObj(obj);
    }
    drawScreen();
    EXPECT_EQ(port.log, (std::vector<std::string>{
                            "layer 7", "save", "mark table", "restore",                    //
                            "layer 8", "draw measure", "save", "mark measure", "restore",  //
                            "layer 11", "save", "mark point", "restore", "draw point"}));
}

TEST_F(DrawPassTest, HighlightedObjectsDrawLastInReverseTurn) {
    std::vector<GObj*> points;
    for (const char* name : {"p1", "p2", "p3", "p4"}) {
        points.push_back(object(kind::Point, name, {0, 0, 4, 4}));
    }
    // Three objects are highlighted but only two are held back: p1 and p2 are put aside, p3 draws
    // in its normal turn, p4 follows, and the held ones come out last in, first out as p2, p1.
    for (int i = 0; i < 3; ++i) {
        points[static_cast<std::size_t>(i)]->highlightBits = kHighlighted;
    }
    drawScreen();
    EXPECT_EQ(port.log,
              (std::vector<std::string>{"layer 11", "draw p3", "draw p4", "draw p2", "draw p1"}));
}

// Objects outside the rectangle are not drawn but still bound the sketch;
// overlays of this sketch (and of none) draw after the objects.
TEST_F(DrawPassTest, ScreenPassGathersUsedBoundsAndRunsOverlays) {
    int refreshes = 0;
    // The lambda has no capture, yet it may name a static local. The pointer is therefore static
    // and is aimed at this run's counter.
    static int* refreshCount = nullptr;
    refreshCount = &refreshes;
    modelServices().scheduleDeferredRefresh = [](Sketch*) { ++*refreshCount; };
    object(kind::Point, "near", {10, 10, 14, 14});
    object(kind::Straight, "far", {300, 300, 320, 340});

    OverlayListener mine;
    OverlayListener everywhere;
    OverlayListener other;
    auto record = [](OverlayListener* listener, const Rect16&, DrawContext*) {
        gPort->log.push_back(listener->sketch ? "overlay" : "overlay everywhere");
        return listener;
    };
    addOverlayListener(&mine, record);
    addOverlayListener(&everywhere, record);
    // The sketch is changed after adding because adding ties a listener to the current sketch:
    // `mine` is never assigned one here, yet it logs "overlay", which needs a non-null sketch.
    everywhere.sketch = nullptr;
    addOverlayListener(&other, record);
    // This serves only as an address that differs from the sketch's, so that the listener stays
    // out of the log.
    other.sketch = reinterpret_cast<Sketch*>(&other);
    EXPECT_EQ(newerOverlayListener(&mine, &other), &other);

    drawScreen({0, 0, 100, 100});
    EXPECT_EQ(port.log,
              (std::vector<std::string>{"layer 11", "draw near", "overlay", "overlay everywhere"}));
    // The union of both boxes, although "far" lies outside the drawn rectangle: left and top 10
    // come from "near", right 320 and bottom 340 from "far".
    EXPECT_EQ(sketch->usedBounds, (Rect16{10, 10, 320, 340}));
    EXPECT_EQ(refreshes, 1);
    drawScreen({0, 0, 100, 100});
    // The repeated pass arrives at the same bounds and schedules no second refresh.
    EXPECT_EQ(refreshes, 1);

    // An empty rectangle visits nothing and keeps the bounds.
    drawScreen(kEmptyRect16);
    EXPECT_TRUE(port.log.empty());
    EXPECT_EQ(sketch->usedBounds, (Rect16{10, 10, 320, 340}));
    // The registry keeps the addresses of these local listeners, so they must be taken out before
    // the test returns.
    for (OverlayListener* listener : {&mine, &everywhere, &other}) {
        removeOverlayListener(listener);
    }
}

TEST_F(DrawPassTest, OutputPassesDrawForOutputAndExportOnlyTheSelection) {
    GObj* point = object(kind::Point, "point", {10, 10, 14, 14});
    object(kind::Measure, "measure", {0, 0, 20, 20});
    GObj* line = object(kind::Straight, "line", {0, 0, 30, 30});
    line->extentBox = Rect16{-100, 0, 600, 30};
    // A kind without an output function is left out of the print; it does not fall back to `draw`,
    // which would log "draw measure". SetUp installs the function again for the next test.
    kindClassForSetup(kind::Measure).drawForOutput = nullptr;
    sketch->traceBounds = Rect16{0, 0, 5, 5};

    port.log.clear();
    drawSketchPrint(nullptr, &context, Rect16{0, 0, 500, 500});
    EXPECT_EQ(port.log,
              (std::vector<std::string>{"traces", "out line", "traces", "out point", "traces"}));

    selectGObj(line);
    selectGObj(point);
    port.mode = 3;
    port.log.clear();
    drawSelectionExport(&context);
    // Each exported object gets a group of its own with its full extent box, not cut to the
    // window: the line keeps -100 to 600. Traces are absent here although the trace bounds are
    // still set.
    EXPECT_EQ(port.log, (std::vector<std::string>{"group -100,0,600,30", "out line", "end group",
                                                  "group 10,10,14,14", "out point", "end group"}));
}

// A traced box grows by the box margin, and at least by the 8 pixels of ink
// a point's dot leaves around its place.
TEST_F(DrawPassTest, TracedObjectsLeaveTracesUntilErased) {
    setBoxMargin(2);
    GObj* point = object(kind::Point, "point", {10, 10, 14, 14});
    point->traced = 1;
    point->motionState = 1;
    drawScreen();
    EXPECT_EQ(port.log, (std::vector<std::string>{"layer 11", "draw point", "trace point 2,2,22,22",
                                                  "traces"}));
    // The margin of 2 is less than 8, so 8 applies: 10 - 8 = 2 and 14 + 8 = 22.
    EXPECT_EQ(sketch->traceBounds, (Rect16{2, 2, 22, 22}));

    // Emptied so that the rectangle found afterwards comes from the erasing alone, which must
    // invalidate the area the traces covered.
    sketch->invalidRect = kEmptyRect16;
    eraseSketchTraces(sketch);
    EXPECT_EQ(sketch->traceBounds, kEmptyRect16);
    EXPECT_EQ(sketch->invalidRect, (Rect16{2, 2, 22, 22}));

    // A wider margin stands; a point's box of its place alone is not empty.
    setBoxMargin(10);
    point->screenBox = Rect16{30, 30, 30, 30};
    port.log.clear();
    sketchInvalidateRect(Rect16{0, 0, 100, 100});
    drawScreen();
    // Now the margin of 10 exceeds 8 and the box is the single place 30,30, which gives 20 to 40.
    EXPECT_EQ(sketch->traceBounds, (Rect16{20, 20, 40, 40}));
    setBoxMargin(0);
}

TEST_F(DrawPassTest, InvalidationGrowsTheInvalidRectangle) {
    sketch->invalidRect = kEmptyRect16;
    sketchInvalidateRect(Rect16{5, 5, 10, 10});
    sketchInvalidateRect(Rect16{0, 8, 6, 20});
    EXPECT_EQ(sketch->invalidRect, (Rect16{0, 5, 10, 20}));
    GObj* point = object(kind::Point, "point", {30, 30, 34, 34});
    point->label.showLabel = 1;
    point->labelBox = LabelBox{6, -10, 12, 8};
    invalidateGObj(point);
    // The label starts 6 right of the box's left edge and is 12 wide, so it reaches 30 + 6 + 12 =
    // 48. Its bottom, 30 - 10 + 8 = 28, stays above the point's own 34.
    EXPECT_EQ(sketch->invalidRect, (Rect16{0, 5, 48, 34}));
    sketchInvalidateRect(nullptr);
    EXPECT_EQ(sketch->invalidRect, kEverythingRect);
}

// What a view keeps of the still objects during a drag stays good while
// only moving objects and overlays are invalidated.
TEST_F(DrawPassTest, OnlyChangesOfStillObjectsCountAsStillChanges) {
    GObj* still = object(kind::Point, "still", {30, 30, 34, 34});
    GObj* moving = object(kind::Point, "moving", {40, 40, 44, 44});
    moving->motionState = 1;
    MovingHighlight* highlight = startMovingHighlight({0, 0, 10, 10}, {100, 100, 110, 110}, 0.25f);
    ASSERT_NE(highlight, nullptr);
    const struct {
        const char* what;
        std::function<void()> invalidate;
        bool counts;
    } cases[] = {
        {"a still object", [&] { invalidateGObj(still); }, true},
        {"a rectangle", [] { sketchInvalidateRect(Rect16{0, 0, 5, 5}); }, true},
        {"a moving object", [&] { invalidateGObj(moving); }, false},
        {"an overlay's rectangle", [] { invalidateOverlayRect(Rect16{60, 60, 70, 70}); }, false},
        {"a step of the gliding highlight", [&] { stepMovingHighlight(highlight, 0); }, false},
    };
    for (const auto& c : cases) {
        // Starting from empty proves that each case invalidates something, including those that
        // must leave the counter alone.
        sketch->invalidRect = kEmptyRect16;
        const std::uint32_t before = sketch->stillChangeCounter;
        c.invalidate();
        EXPECT_FALSE(rectIsEmpty(sketch->invalidRect)) << c.what;
        EXPECT_EQ(sketch->stillChangeCounter != before, c.counts) << c.what;
    }
    stepMovingHighlight(highlight, 1);
}

// Each step covers half the way. After the first the box is at 50,50,60,60, and the frame is
// logged 5 larger on every side. The second step still returns 1, the third returns 0, and from
// then on nothing is drawn. Before the first step there is no frame either.
TEST_F(DrawPassTest, MovingHighlightGlidesAndEnds) {
    MovingHighlight* highlight = startMovingHighlight({0, 0, 10, 10}, {100, 100, 110, 110}, 0.5f);
    ASSERT_NE(highlight, nullptr);
    drawScreen();
    EXPECT_TRUE(port.log.empty());
    EXPECT_EQ(stepMovingHighlight(highlight, 0), 1);
    drawScreen();
    EXPECT_EQ(port.log, std::vector<std::string>{"frame 45,45,65,65"});
    EXPECT_EQ(stepMovingHighlight(highlight, 0), 1);
    EXPECT_EQ(stepMovingHighlight(highlight, 0), 0);
    drawScreen();
    EXPECT_TRUE(port.log.empty());
}

}  // namespace
}  // namespace trellion::testing
