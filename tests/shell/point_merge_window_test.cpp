// A free point dragged in the program's window and held 500 ms over another
// point snaps there and merges on release; Edit > Undo puts it back free
// where the drag began, and Redo merges it again.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <cmath>

#include "core/tasks/task_list.h"
#include "interact/pointer/pointer_tracking.h"
#include "model/constraints/constraint.h"
#include "model/drag/tracked_drag.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_heartbeat.h"
#include "model/update/selection.h"
#include "shell/app/vqd_app.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"
#include "window_system_input.h"

namespace trellion {
namespace {

class PointMergeWindowTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        view = placed.view;
        sketch = placed.sketch;
    }
    QPoint viewPoint(DPoint p) const {
        return QPoint(static_cast<int>(std::lround(p.x)) - sketch->window.left,
                      static_cast<int>(std::lround(p.y)) - sketch->window.top);
    }
    void moveHeld(QPoint to) {
        QWidget* target = view->viewport();
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(target->mapToGlobal(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QApplication::processEvents();
    }
    void beat(int ms = 40) {
        clock.advance(ms);
        runDueTasks();
        QApplication::processEvents();
    }
    // Lists live in the current sketch's arena.
    GObj* firstParent(GObj* obj) const {
        CurrentSketchScope scope(sketch);
        return listPointer<GObj>(obj->parents, 0);
    }

    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
};

TEST_F(PointMergeWindowTest, ARestOverAPointMergesAndUndoesAsOneStep) {
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* segment = nullptr;
    {
        CurrentSketchScope scope(sketch);
        const double left = sketch->window.left;
        const double top = sketch->window.top;
        a = testing::freePointInSketch(left + 100, top + 100);
        b = testing::freePointInSketch(left + 300, top + 100);
        GObj* c = testing::freePointInSketch(left + 100, top + 250);
        segment = testing::constructInSketch(constraint::Segment, {a, c});
    }
    const DPoint start = pointData(a).location;
    const QPoint from = viewPoint(start);
    const QPoint over = viewPoint(pointData(b).location) + QPoint(-1, 1);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    moveHeld(from + QPoint(100, 0));
    beat();
    moveHeld(over);
    beat();
    clock.advance(500);
    moveHeld(over + QPoint(1, 0));
    beat();
    EXPECT_DOUBLE_EQ(pointData(a).location.x, pointData(b).location.x);  // snapped on
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, over + QPoint(1, 0));
    beat();
    EXPECT_EQ(firstParent(segment), b);

    choose("&Undo");
    EXPECT_EQ(firstParent(segment), a);
    EXPECT_EQ(a->constraint, constraint::Free);
    EXPECT_DOUBLE_EQ(pointData(a).location.x, start.x);
    EXPECT_DOUBLE_EQ(pointData(a).location.y, start.y);
    choose("&Redo");
    EXPECT_EQ(firstParent(segment), b);
}

// Edit > Merge Points on a segment's two end points while a point sits on
// the segment: the point glides, the merge ends (the segment and the point
// on it go, what hung on that point follows the merged point), the program
// answers, and Undo gives the construction back.
TEST_F(PointMergeWindowTest, MergingASegmentsEndsWithAPointOnItEnds) {
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* segment = nullptr;
    GObj* on = nullptr;
    GObj* tail = nullptr;
    {
        CurrentSketchScope scope(sketch);
        const double left = sketch->window.left;
        const double top = sketch->window.top;
        a = testing::freePointInSketch(left + 100, top + 100);
        b = testing::freePointInSketch(left + 300, top + 160);
        segment = testing::constructInSketch(constraint::Segment, {a, b});
        on = testing::constructInSketch(constraint::PointOnPath, {segment});
        tail = testing::constructInSketch(constraint::Segment,
                                          {on, testing::freePointInSketch(left + 200, top + 300)});
        deselectAll();
        selectGObj(a);
        selectGObj(b);
    }
    choose("&Merge Points");
    // The glide runs on the program's timer, a step each 20 ms.
    for (int step = 0; step < 40 && isInSketchChain(*a) && isInSketchChain(*b); ++step)
        beat(25);
    EXPECT_NE(isInSketchChain(*a), isInSketchChain(*b));
    EXPECT_FALSE(isInSketchChain(*segment));
    EXPECT_FALSE(isInSketchChain(*on));
    GObj* kept = isInSketchChain(*a) ? a : b;
    EXPECT_EQ(firstParent(tail), kept);
    int objects = 0;
    for (GObj* obj = sketch->firstObject; obj != nullptr && objects < 100; obj = obj->next)
        ++objects;
    EXPECT_EQ(objects, 3);  // the merged point, the tail and its other end

    choose("&Undo");
    EXPECT_TRUE(isInSketchChain(*a) && isInSketchChain(*b));
    EXPECT_TRUE(isInSketchChain(*segment) && isInSketchChain(*on));
    EXPECT_EQ(firstParent(tail), on);
    choose("&Redo");
    EXPECT_EQ(firstParent(tail), kept);
}

// A triangle's vertex dragged by the window system's pointer and then held
// still beside the perpendicular bisector of the opposite side: no move comes
// while the hand rests, yet after 500 ms the vertex lands on the line and the
// line is drawn in the highlight colour along its length in each frame of the
// rest; the release makes the vertex a point on the line.
TEST_F(PointMergeWindowTest, AHandRestingBesideALineLightsItAndLandsThePointOnIt) {
    GObj* a = nullptr;
    GObj* bisector = nullptr;
    DPoint middle;
    {
        CurrentSketchScope scope(sketch);
        const double left = sketch->window.left;
        const double top = sketch->window.top;
        a = testing::freePointInSketch(left + 120, top + 80);
        GObj* b = testing::freePointInSketch(left + 100, top + 300);
        GObj* c = testing::freePointInSketch(left + 400, top + 300);
        testing::constructInSketch(constraint::Segment, {a, b});
        GObj* bc = testing::constructInSketch(constraint::Segment, {b, c});
        testing::constructInSketch(constraint::Segment, {c, a});
        GObj* mid = testing::constructInSketch(constraint::Midpoint, {bc});
        bisector = testing::constructInSketch(constraint::Perpendicular, {mid, bc});
        middle = pointData(mid).location;
        deselectAll();
    }
    ASSERT_TRUE(bisector->defined);
    QWidget* viewport = view->viewport();
    // The bisector is the vertical through the middle of BC: is it drawn in
    // the highlight colour (red on white paper) above the triangle's base, away
    // from the dragged vertex and the sides?
    const auto lineLit = [&] {
        const QImage shot = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int lit = 0;
        for (int dy : {-200, -150, -100, 40, 70}) {
            const QPoint at = viewPoint({middle.x, middle.y + dy});
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor seen = shot.pixelColor(at + QPoint(dx, 0));
                if (seen.red() > 200 && seen.green() < 80 && seen.blue() < 80) {
                    ++lit;
                    break;
                }
            }
        }
        return lit == 5;
    };
    // The program's own loop runs until the heartbeat has ticked once more
    // at the clock's new time, and the view has drawn what the tick changed.
    const auto frameAfter = [&](int ms) {
        clock.advance(ms);
        const std::int32_t ticks = sketch->heartbeat.tickCount;
        testing::spinEventLoopUntil([&] { return sketch->heartbeat.tickCount > ticks; });
        testing::spinEventLoopUntil([&] { return rectIsEmpty(sketch->invalidRect); });
    };
    EXPECT_FALSE(lineLit()) << "drawn in its own colour first";

    testing::WindowSystemInput hand(frame);
    const QPoint from = viewPoint(pointData(a).location);
    const QPoint beside = viewPoint({middle.x + 2, middle.y - 220});
    hand.press(viewport, from);
    for (int step = 1; step <= 10; ++step) {
        hand.move(viewport, from + (beside - from) * step / 10);
        frameAfter(kHeartbeatPeriodMs);
    }
    ASSERT_TRUE(isTrackedDragActive());
    ASSERT_NEAR(pointData(a).location.x, middle.x + 2, 1e-9) << "the vertex follows the hand";
    // The hand rests: the window system sends nothing more.
    for (int waited = 0; waited < 500; waited += 100)
        frameAfter(100);
    EXPECT_NEAR(pointData(a).location.x, middle.x, 1e-9) << "on the line";
    for (int shown = 0; shown < 6; ++shown) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(bisector->highlightBits & kHighlighted, kHighlighted);
        EXPECT_TRUE(lineLit());
        frameAfter(100);
    }
    hand.release(viewport, beside);
    testing::spinEventLoopUntil([] { return !isTrackedDragActive(); });
    frameAfter(40);
    EXPECT_EQ(a->constraint, constraint::PointOnPath);
    EXPECT_EQ(firstParent(a), bisector);
    EXPECT_NEAR(pointData(a).location.x, middle.x, 1e-9);
    EXPECT_EQ(bisector->highlightBits & kHighlighted, 0);
    EXPECT_FALSE(lineLit()) << "its own colour again";
}

}  // namespace
}  // namespace trellion
