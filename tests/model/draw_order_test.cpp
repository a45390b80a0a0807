#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geometric_sketch_test.h"
#include "model/constraints/constraint.h"
#include "model/creation/object_chain.h"
#include "model/kinds/geometric_kinds.h"
#include "model/objects/gobj.h"
#include "model/update/draw_order.h"
#include "model/update/selection.h"

namespace trellion {
namespace {

// Ranks of the sketch below: layer 1 (polygon) takes ranks 0..2, each of
// layers 2 to 4 two, layer 5 (segment) 9..11, layers 6 to 10 two each,
// layer 11 (points a, b, c) 22..26, and the closing step 27.
class DrawOrderTest : public testing::GeometricSketchTest {
  public:
    void SetUp() override {
        GeometricSketchTest::SetUp();
        a = point({10, 10});
        b = point({50, 10});
        c = point({30, 40});
        polygon = build(kind::Polygon, constraint::PolygonFromPoints, genus::Polygon, {a, b, c});
        segment = build(kind::Straight, constraint::Segment, genus::Segment, {a, b});
        for (GObj* obj : {a, b, c, polygon, segment}) {
            insertInLayerRing(obj);
        }
    }
    Sketch* shown() { return sketch; }
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* c = nullptr;
    GObj* polygon = nullptr;
    GObj* segment = nullptr;
};

// The stretch spans what moves; the runs are its moving ranks, apart.
TEST_F(DrawOrderTest, StretchSpansWhatMovesAndTheStepsDrawnForIt) {
    struct Case {
        std::string name;
        std::function<void(DrawOrderTest&)> arrange;
        DrawStretch expected;
        std::vector<DrawStretch> runs;
    };
    const std::vector<Case> cases{
        {"nothing moves", [](DrawOrderTest&) {}, {INT32_MAX, -1}, {}},
        {"one point", [](DrawOrderTest& t) { t.b->motionState = 1; }, {24, 24}, {{24, 24}}},
        {"segment and point",
         [](DrawOrderTest& t) {
             t.segment->motionState = 1;
             t.c->motionState = 1;
         },
         {10, 25},
         {{10, 10}, {25, 25}}},
        // Points draw their selection marks before the layer's objects.
        {"selected moving point",
         [](DrawOrderTest& t) {
             t.c->motionState = 1;
             selectGObj(t.c);
         },
         {22, 25},
         {{22, 22}, {25, 25}}},
        // Highlighted objects are held back to their layer's end.
        {"highlighted still polygon",
         [](DrawOrderTest& t) {
             t.b->motionState = 1;
             t.polygon->highlightBits = kHighlighted;
         },
         {1, 24},
         {{1, 2}, {24, 24}}},
        {"traces and highlights alone",
         [](DrawOrderTest& t) {
             t.polygon->highlightBits = kHighlighted;
             t.shown()->traceBounds = Rect16{0, 0, 20, 20};
         },
         {INT32_MAX, -1},
         {}},
        // Traces fade and grow while dragging: every trace step and the
        // closing step are redrawn.
        {"traces shown",
         [](DrawOrderTest& t) {
             t.b->motionState = 1;
             t.shown()->traceBounds = Rect16{0, 0, 20, 20};
         },
         {0, 27},
         {{0, 0}, {3, 3}, {24, 24}, {27, 27}}},
    };
    for (const Case& row : cases) {
        for (GObj* obj : {a, b, c, polygon, segment}) {
            obj->motionState = 0;
            obj->highlightBits = 0;
            deselectGObj(obj);
        }
        sketch->traceBounds = kEmptyRect16;
        row.arrange(*this);
        const DragDrawOrder order = measureDragDrawOrder(sketch);
        EXPECT_EQ(order.count, 28) << row.name;
        EXPECT_EQ(order.moving.empty(), row.expected.empty()) << row.name;
        if (!row.expected.empty()) {
            EXPECT_EQ(order.moving.first, row.expected.first) << row.name;
            EXPECT_EQ(order.moving.last, row.expected.last) << row.name;
        }
        const DragDrawRuns runs = measureDragDrawRuns(sketch);
        EXPECT_EQ(runs.count, 28) << row.name;
        EXPECT_EQ(runs.moving, row.runs) << row.name;
    }
}

}  // namespace
}  // namespace trellion
