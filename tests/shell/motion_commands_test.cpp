// The motion commands through the main window: Animate a point on a circle
// and a free point, watch them move on the heartbeat, pause, resume, stop,
// and undo back to where they started.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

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
#include "shell/frames/main_frame.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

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

}  // namespace
}  // namespace trellion
