// A click on a running Animate button stops the motion where the press found
// it: the heartbeats that come between the press and the release, the one
// due at the press itself among them, step nothing. A press that slides off
// the button lets the motion go on, as a release off it does.
#include <QAction>
#include <QApplication>
#include <QTest>

#include "action_buttons_fixture.h"
#include "actions/buttons/button_press.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/update/selection.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// A point on a circle with its tangent traced and an Animate button on the
// point, saved and opened again.
class RunningButtonClickTest : public ActionButtonsTest {
  protected:
    void SetUp() override {
        ActionButtonsTest::SetUp();
        GObj* driver = nullptr;
        {
            CurrentSketchScope scope(sketch);
            GObj* centre = testing::freePointInSketch(300, 260);
            GObj* circle = testing::constructInSketch(
                constraint::CircleFromTwoPoints, {centre, testing::freePointInSketch(400, 260)});
            driver = testing::constructInSketch(constraint::PointOnPath, {circle});
            GObj* radius = testing::constructInSketch(constraint::Segment, {centre, driver});
            GObj* tangent = testing::constructInSketch(constraint::Perpendicular, {driver, radius});
            ASSERT_NE(tangent, nullptr);
            deselectAll();
            selectGObj(tangent);
        }
        QAction* trace = testing::menuItemStartingWith(frame, QStringLiteral("&Trace"));
        ASSERT_TRUE(trace != nullptr && trace->isEnabled());
        trace->trigger();
        ASSERT_NE(make("&Animation…", {driver}), nullptr);
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
        }
        ASSERT_TRUE(reopenThroughFileOpen("traced_tangent.vqd"));
        // The view follows the pointer only in the active window.
        frame->activateWindow();
        testing::spinEventLoopUntil([&] { return view->isActiveWindow(); }, 2000);
        ASSERT_TRUE(view->isActiveWindow());
        for (GObj* o = sketch->firstObject; o != nullptr && o != kUnlinked; o = o->next) {
            if (o->kind == kind::Button)
                button = o;
            if (o->constraint == constraint::PointOnPath)
                point = o;
        }
        ASSERT_TRUE(button != nullptr && point != nullptr);
        face = testing::buttonFace(sketch, button);
        off = face + QPoint(buttonData(button).frameRight, 0);
    }

    DPoint where() const { return pointData(point).location; }
    // Started by a click and seen moving.
    void start() {
        QTest::mouseMove(view->viewport(), face);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, face);
        ASSERT_TRUE(buttonActionRunning(button));
        const DPoint before = where();
        beat();
        ASSERT_NE(where(), before) << "the motion steps on the heartbeat";
    }

    GObj* button = nullptr;
    GObj* point = nullptr;
    QPoint face;
    QPoint off;
};

TEST_F(RunningButtonClickTest, AClickStopsTheMotionWhereThePressFoundIt) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Pressed quickly or held a while: no step from the press on.
    for (const int heldBeats : {0, 3}) {
        SCOPED_TRACE(heldBeats);
        if (!buttonActionRunning(button)) {
            ASSERT_NO_FATAL_FAILURE(start());
        }
        // A heartbeat is due as the press comes.
        clock.advance(40);
        const DPoint pressed = where();
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, face);
        EXPECT_EQ(where(), pressed) << "a step at the press";
        for (int i = 0; i < heldBeats; ++i)
            beat();
        EXPECT_EQ(where(), pressed) << "steps while the button is held down";
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, face);
        EXPECT_FALSE(buttonActionRunning(button)) << "the click stopped the motion";
        beat();
        EXPECT_EQ(where(), pressed);
    }
    window->document()->setModified(false);
}

TEST_F(RunningButtonClickTest, APressThatSlidesOffLetsTheMotionGoOn) {
    ASSERT_NO_FATAL_FAILURE(start());
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, face);
    const DPoint pressed = where();
    beat();
    EXPECT_EQ(where(), pressed);
    QTest::mouseMove(view->viewport(), off);
    beat();
    const DPoint slid = where();
    EXPECT_NE(slid, pressed) << "off the button the motion goes on";
    QTest::mouseMove(view->viewport(), face);
    beat();
    EXPECT_EQ(where(), slid) << "back on the button it waits again";
    QTest::mouseMove(view->viewport(), off);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, off);
    EXPECT_TRUE(buttonActionRunning(button)) << "a release off the button presses nothing";
    beat();
    EXPECT_NE(where(), slid);
    QTest::mouseMove(view->viewport(), face);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, face);
    EXPECT_FALSE(buttonActionRunning(button));
    window->document()->setModified(false);
}

}  // namespace
}  // namespace trellion
