// Graph > Show Grid and Graph > Snap Points in the program's window: every
// tool that puts a free point on the plane puts it on the grid node the
// pointer is near, exactly where the grid says, as a drag snaps it.
#include <QApplication>
#include <QTest>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/tasks/task_list.h"
#include "interact/interact_state.h"
#include "interact/toolbox/current_tool.h"
#include "interact/toolbox/tool_palette.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_slots.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/app/vqd_app.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_mapping.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

constexpr int kCompassTool = 5;
constexpr int kSegmentTool = 6;

struct Node {
    int a;
    int b;
};

class SnapPointsWindowTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        view = placed.view;
        sketch = placed.sketch;
        choose("Show &Grid");
        choose("&Snap Points");
        CurrentSketchScope scope(sketch);
        system = markSlotObject(kMarkCoordSys);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(sketch->snapToGrid, 0);
        // A segment tool whose two givens are points.
        tool = testing::segmentToolSketch();
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override {
        selectDefaultTool();
        if (tool != nullptr) freeToolSketch(tool);
        ProgramTest::TearDown();
    }
    void settle() {
        clock.advance(40);
        runDueTasks();
        QApplication::processEvents();
    }

  public:
    // The grid node a units across and b units up the system's axes.
    DPoint node(Node at) const {
        const CoordSysData& data = coordSysData(system);
        return DPoint{data.origin.x + at.a * data.xUnit, data.origin.y - at.b * data.yUnit};
    }
    // A few pixels off the node, as a hand puts the pointer there.
    QPoint nearNode(Node at) const {
        const DPoint p = node(at);
        return QPoint(static_cast<int>(std::lround(p.x)) - sketch->window.left + 3,
                      static_cast<int>(std::lround(p.y)) - sketch->window.top - 2);
    }
    void clickNear(Node at) {
        const QPoint p = nearNode(at);
        QTest::mouseMove(view->viewport(), p);
        QApplication::processEvents();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        settle();
    }
    void dragBetween(Node from, Node to) {
        QTest::mouseMove(view->viewport(), nearNode(from));
        QApplication::processEvents();
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, nearNode(from));
        settle();
        QTest::mouseMove(view->viewport(), nearNode(to));
        settle();
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, nearNode(to));
        settle();
    }
    bool useTool(int id) {
        CurrentSketchScope scope(sketch);
        return chooseTool(id);
    }
    bool useCustomTool() {
        CurrentSketchScope scope(sketch);
        return activateCustomTool(tool);
    }

  protected:
    std::set<GObj*> freePoints() const {
        std::set<GObj*> points;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (obj->kind == kind::Point && obj->constraint == constraint::Free &&
                obj->preview == 0)
                points.insert(obj);
        return points;
    }

    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    Sketch* tool = nullptr;
    GObj* system = nullptr;
};

TEST_F(SnapPointsWindowTest, EveryToolPutsItsNewFreePointsOnTheGridNodes) {
    struct Road {
        const char* name;
        std::function<bool(SnapPointsWindowTest&)> choose;
        std::vector<Node> nodes;
        // Pressed at the first node and released at the second, else clicks.
        bool dragged = false;
    };
    using T = SnapPointsWindowTest;
    const Road roads[] = {
        {"Point tool", [](T& t) { return t.useTool(tool::Point); }, {{2, 1}}},
        {"Compass, centre and radius point",
         [](T& t) { return t.useTool(kCompassTool); },
         {{1, 2}, {3, 2}}},
        {"Straightedge, both end points",
         [](T& t) { return t.useTool(kSegmentTool); },
         {{-2, 3}, {2, -2}}},
        {"Straightedge pressed at one end and released at the other",
         [](T& t) { return t.useTool(kSegmentTool); },
         {{-2, -1}, {1, 3}},
         true},
        {"Polygon, its vertices",
         [](T& t) { return t.useTool(tool::Polygon); },
         {{4, -1}, {6, -1}, {5, -3}, {4, -1}}},
        {"a custom tool's unmatched givens",
         [](T& t) { return t.useCustomTool(); },
         {{-3, 1}, {-1, -2}}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // The test means something only where a node lies between pixels.
        bool between = false;
        for (const Node n : road.nodes)
            between =
                between || node(n).x != std::round(node(n).x) || node(n).y != std::round(node(n).y);
        ASSERT_TRUE(between);
        const std::set<GObj*> before = freePoints();
        ASSERT_TRUE(road.choose(*this));
        if (road.dragged) {
            dragBetween(road.nodes[0], road.nodes[1]);
        } else {
            for (const Node n : road.nodes)
                clickNear(n);
        }
        std::set<GObj*> fresh;
        for (GObj* p : freePoints())
            if (before.count(p) == 0)
                fresh.insert(p);
        std::set<std::pair<int, int>> distinct;
        for (const Node n : road.nodes)
            distinct.insert({n.a, n.b});
        EXPECT_EQ(fresh.size(), distinct.size());
        for (GObj* p : fresh) {
            const DPoint at = pointData(p).location;
            bool onNode = false;
            for (const Node n : road.nodes)
                onNode = onNode ||
                         (std::abs(at.x - node(n).x) < 1e-9 && std::abs(at.y - node(n).y) < 1e-9);
            EXPECT_TRUE(onNode) << "a new point at (" << at.x << ", " << at.y << ")";
        }
        selectDefaultTool();
        QApplication::processEvents();
    }
}

// A point on the grid dragged by a hand faster than the heartbeat: wherever
// the heartbeats fell among the moves, it lands on the node where the
// release was, as a slow drag lands it.
TEST_F(SnapPointsWindowTest, AFastDragEndsWhereTheReleaseWas) {
    QWidget* viewport = view->viewport();
    GObj* point = nullptr;
    {
        CurrentSketchScope scope(sketch);
        point = testing::freePointInSketch(node({2, 1}).x, node({2, 1}).y);
        ASSERT_NE(point, nullptr);
    }
    // Drawn once, so that the press finds it.
    settle();
    // Two view pixels off the node, as a hand takes the point.
    const auto at = [this](Node n) {
        const DPoint p = node(n);
        const Point16 sketchPoint{static_cast<std::int16_t>(std::lround(p.x)),
                                  static_cast<std::int16_t>(std::lround(p.y))};
        return sketchPointToViewPoint(view->mapping(), sketchPoint) + QPoint(2, 1);
    };
    struct Hand {
        const char* name;
        // Heartbeats after the press, the first move and the second move.
        int beats[3];
    };
    const Hand hands[] = {
        {"slow: a heartbeat after every event", {1, 1, 1}},
        {"everything before the first heartbeat", {0, 0, 0}},
        {"one heartbeat, after the first move", {0, 1, 0}},
    };
    for (const Hand& hand : hands) {
        SCOPED_TRACE(hand.name);
        QTest::mouseMove(viewport, at({2, 1}));
        QApplication::processEvents();
        // Each event is taken at once; the clock stands still between them,
        // so that no heartbeat comes but those the hand allows.
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at({2, 1}));
        for (int i = 0; i < hand.beats[0]; ++i) settle();
        QTest::mouseMove(viewport, at({-1, 1}));
        for (int i = 0; i < hand.beats[1]; ++i) settle();
        QTest::mouseMove(viewport, at({-4, -2}));
        for (int i = 0; i < hand.beats[2]; ++i) settle();
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at({-4, -2}));
        settle();
        EXPECT_EQ(pointData(point).location.x, node({-4, -2}).x);
        EXPECT_EQ(pointData(point).location.y, node({-4, -2}).y);
        choose("&Undo");
        settle();
        ASSERT_EQ(pointData(point).location.x, node({2, 1}).x);
    }
}

}  // namespace
}  // namespace trellion
