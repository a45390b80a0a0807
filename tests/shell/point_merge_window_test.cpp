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
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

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

}  // namespace
}  // namespace trellion
