// The program as a Wayland client, under a compositor of its own (the test
// command starts it through tests/shell/with_weston.sh, on Weston's headless
// back end): the main window builds a figure with the Toolbox's tools, the
// Arrow drags one of its points, and the view shows it where it went.
// Elsewhere the test stands aside.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>

#include "core/tasks/task_list.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell/bars/toolbox/tool_group_strip.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_mapping.h"
#include "shell_test_support.h"

namespace trellion {
namespace {

bool onWayland() {
    return qgetenv("QT_QPA_PLATFORM") == "wayland";
}

class WaylandRunTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        if (!onWayland()) GTEST_SKIP() << "runs under a Wayland compositor";
        ProgramTest::SetUp();
    }
    void TearDown() override {
        if (onWayland()) ProgramTest::TearDown();
    }
};

TEST_F(WaylandRunTest, AFigureIsBuiltAndAPointDraggedThroughTheMainWindow) {
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("wayland"));
    const PlacedDocument placed = newActiveDocument();
    ASSERT_NE(placed.view, nullptr);
    // A compositor without a seat (no keyboard, no pointer) activates no
    // window: the window is made active as a click on a desktop makes it.
    if (!placed.view->isActiveWindow()) {
        QApplication::setActiveWindow(placed.view->window());
        testing::spinEventLoopUntil([&] { return placed.view->isActiveWindow() && frontSketch() == placed.sketch; },
                                    60000);
    }
    ASSERT_TRUE(placed.view->isActiveWindow());
    QWidget* viewport = placed.view->viewport();
    const auto count = [&](ConstraintId type) {
        int n = 0;
        for (GObj* o = placed.sketch->firstObject; o != nullptr; o = o->next) n += o->constraint == type ? 1 : 0;
        return n;
    };
    // Two points and the segment between them with the Segment tool, a
    // third point with the Point tool.
    VQDToolBar* toolbox = app->toolbox();
    QTest::mouseClick(toolbox->buttonOfSlot(4), Qt::LeftButton);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(80, 80));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(240, 120));
    QTest::mouseClick(toolbox->buttonOfSlot(2), Qt::LeftButton);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(160, 220));
    ASSERT_EQ(count(constraint::Segment), 1);
    ASSERT_EQ(count(constraint::Free), 3);

    // The Arrow drags the lone point by (60, -40).
    ToolboxButton* arrow = nullptr;
    for (int slot = 0; slot < 16 && arrow == nullptr; ++slot) {
        ToolboxButton* button = toolbox->buttonOfSlot(slot);
        arrow = button != nullptr && button->tool() == tool::TranslateArrow ? button : nullptr;
    }
    ASSERT_NE(arrow, nullptr);
    QTest::mouseClick(arrow, Qt::LeftButton);
    ASSERT_EQ(currentToolId(), tool::TranslateArrow);
    GObj* lone = nullptr;
    for (GObj* o = placed.sketch->firstObject; o != nullptr; o = o->next)
        if (o->constraint == constraint::Free) lone = o;
    ASSERT_NE(lone, nullptr);
    const DPoint start = pointData(lone).location;
    const QPoint from(160, 220);
    // Moves with the button held, each when the drag's tick is due; the
    // last is given one more tick to land.
    const auto moveHeld = [&](QPoint to) {
        clock.advance(50);
        runDueTasks();
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(viewport->mapToGlobal(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QApplication::processEvents();
    };
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) {
        const int to = std::min(step, 3);
        moveHeld(from + QPoint(20 * to, -13 * to - to / 3));
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(60, -40));
    EXPECT_EQ(pointData(lone).location.x, start.x + 60);
    EXPECT_EQ(pointData(lone).location.y, start.y - 40);

    // What was drawn, read back from the window: ink where the point went,
    // the page's white where it was.
    QApplication::processEvents();
    const QImage shown = viewport->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const double ratio = shown.devicePixelRatio();
    const auto pixel = [&](QPoint at) {
        return shown.pixel(static_cast<int>((at.x() + 0.5) * ratio), static_cast<int>((at.y() + 0.5) * ratio));
    };
    EXPECT_LT(qGray(pixel(from + QPoint(60, -40))), 160) << "the point where it went";
    EXPECT_EQ(pixel(from), qRgb(255, 255, 255)) << "nothing where it was";
    EXPECT_NEAR(placed.view->backBuffer().width(), viewport->width() * ratio, 1) << "drawn at the screen's ratio";
}

}  // namespace
}  // namespace trellion
