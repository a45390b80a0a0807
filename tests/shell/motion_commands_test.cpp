// The motion commands through the main window: Animate a point on a circle
// and a free point, watch them move on the heartbeat, pause, resume, stop,
// and undo back to where they started.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "actions/motions/sketch_motions.h"
#include "commands/rows/command_entries.h"
#include "commands/command_services.h"
#include "commands/handlers/handler_services.h"
#include "core/tasks/task_list.h"
#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/bars/motion_controller/motion_controller_bar.h"
#include "shell/frames/main_frame.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"
#include "window_system_input.h"

namespace trellion {
namespace {

class MotionCommandsTest : public testing::ProgramTest {
  protected:
    QAction* item(const char* prefix) { return testing::menuItemStartingWith(frame, QString::fromUtf8(prefix)); }
    // Runs the item when it is there and enabled.
    bool choose(const char* prefix) {
        QAction* action = item(prefix);
        if (action == nullptr || !action->isEnabled()) return false;
        action->trigger();
        return true;
    }
    // One 33 ms heartbeat.
    void beat() {
        clock.advance(33);
        runDueTasks();
    }
    static DPoint at(GObj* p) { return pointData(p).location; }
};

TEST_F(MotionCommandsTest, AnimatePauseResumeStopAndUndo) {
    app->newDocument();
    Sketch* sketch = frontSketch();
    ASSERT_NE(sketch, nullptr);
    GObj* onCircle = nullptr;
    GObj* free = nullptr;
    {
        CurrentSketchScope scope(sketch);
        GObj* centre = testing::freePointInSketch(200, 200);
        GObj* rim = testing::freePointInSketch(300, 200);
        GObj* circle = testing::constructInSketch(constraint::CircleFromTwoPoints, {centre, rim});
        onCircle = testing::constructInSketch(constraint::PointOnPath, {circle});
        setPointLocation(nullptr, onCircle, true, 200, 300);
        free = testing::freePointInSketch(150, 320);
        deselectAll();
        selectGObj(onCircle);
        selectGObj(free);
    }
    const DPoint startOnCircle = at(onCircle);
    const DPoint startFree = at(free);

    // The Motion Controller's bar is not part of the program yet: the
    // command asks for it through the shell's entry.
    static bool controllerShown = false;
    controllerShown = false;
    commandHandlerServices().setMotionControllerVisible = [](bool visible) { controllerShown = visible; };
    ASSERT_TRUE(choose("&Animate")) << "Animate is not enabled";
    EXPECT_TRUE(controllerShown);
    beat();
    DPoint a = at(onCircle);
    DPoint b = at(free);
    EXPECT_NE(a, startOnCircle);
    EXPECT_NE(b, startFree);
    beat();
    EXPECT_NE(at(onCircle), a);
    EXPECT_NE(at(free), b);

    // With the selection emptied, the item pauses; the speed items work on all.
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
    }
    EXPECT_TRUE(item("&Increase All Speeds") != nullptr && item("&Increase All Speeds")->isEnabled());
    EXPECT_TRUE(item("&Decrease All Speeds") != nullptr && item("&Decrease All Speeds")->isEnabled());
    ASSERT_TRUE(choose("&Pause Animation"));
    a = at(onCircle);
    b = at(free);
    beat();
    beat();
    EXPECT_EQ(at(onCircle), a);
    EXPECT_EQ(at(free), b);
    // Paused: the speed items wait, Stop stays.
    EXPECT_FALSE(item("&Increase") != nullptr && item("&Increase")->isEnabled());

    ASSERT_TRUE(choose("&Resume Animation"));
    beat();
    EXPECT_NE(at(onCircle), a);
    EXPECT_NE(at(free), b);

    ASSERT_TRUE(choose("&Stop All Motions"));
    a = at(onCircle);
    b = at(free);
    beat();
    EXPECT_EQ(at(onCircle), a);
    EXPECT_EQ(at(free), b);
    EXPECT_FALSE(item("&Stop") != nullptr && item("&Stop")->isEnabled() &&
                 item("&Stop")->text().startsWith("&Stop All Motions"));

    ASSERT_TRUE(choose("&Undo"));
    EXPECT_EQ(at(onCircle), startOnCircle);
    EXPECT_EQ(at(free), startFree);
}

// Escape as the window system gives it, after Display > Animate with its
// Motion Controller bar shown: the first press empties the selection that
// Animate keeps, the second stops the motions.
TEST_F(MotionCommandsTest, EscapeStopsWhatAnimateStarted) {
    const PlacedDocument placed = newActiveDocument();
    ASSERT_NE(placed.sketch, nullptr);
    Sketch* sketch = placed.sketch;
    GObj* onCircle = nullptr;
    {
        CurrentSketchScope scope(sketch);
        GObj* circle = testing::constructInSketch(
            constraint::CircleFromTwoPoints, {testing::freePointInSketch(200, 200), testing::freePointInSketch(300, 200)});
        onCircle = testing::constructInSketch(constraint::PointOnPath, {circle});
        setPointLocation(nullptr, onCircle, true, 200, 300);
        deselectAll();
        selectGObj(onCircle);
    }
    ASSERT_TRUE(choose("&Animate")) << "Animate is not enabled";
    beat();
    ASSERT_NE(sketchMotions(sketch).first, nullptr);

    testing::WindowSystemInput input(frame);
    input.key(Qt::Key_Escape);
    testing::spinEventLoopUntil([&] { return sketch->firstSelected == nullptr; });
    EXPECT_EQ(sketch->firstSelected, nullptr) << "the first Escape empties the selection";
    EXPECT_NE(sketchMotions(sketch).first, nullptr) << "and leaves the motions running";
    input.key(Qt::Key_Escape);
    testing::spinEventLoopUntil([&] { return sketchMotions(sketch).first == nullptr; });
    EXPECT_EQ(sketchMotions(sketch).first, nullptr) << "the second Escape stops the motions";
    const DPoint stopped = at(onCircle);
    beat();
    EXPECT_EQ(at(onCircle), stopped);

    // Started again from the bar's Play, with the bar's window active: the
    // keys come back to the main window, so Escape reaches the sketch.
    {
        CurrentSketchScope scope(sketch);
        selectGObj(onCircle);
    }
    CMotionBar* bar = app->motionBar();
    ASSERT_TRUE(bar != nullptr && bar->isVisible());
    bar->activateWindow();
    testing::spinEventLoopUntil([&] { return bar->isActiveWindow(); });
    ASSERT_TRUE(bar->isActiveWindow());
    flushCommandStates();
    QToolButton* play = bar->button(motion_id::Animate);
    ASSERT_TRUE(play != nullptr && play->isEnabled());
    play->click();
    ASSERT_NE(sketchMotions(sketch).first, nullptr);
    for (int press = 0; press < 2; ++press) {
        QApplication::processEvents();
        QWidget* active = QApplication::activeWindow();
        ASSERT_NE(active, nullptr);
        testing::WindowSystemInput keys(active);
        keys.key(Qt::Key_Escape);
        QApplication::processEvents();
    }
    testing::spinEventLoopUntil([&] { return sketchMotions(sketch).first == nullptr; });
    EXPECT_EQ(sketchMotions(sketch).first, nullptr) << "two Escapes after Play stop the motions";
}

}  // namespace
}  // namespace trellion
