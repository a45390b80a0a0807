// The Motion Controller through the program's main window: shown and hidden
// from the menu, animating a point and driving it with the bar's buttons,
// arrows, typed speeds and target menu, and the Shift menu's Stop All
// Sketches over two documents.
// The engine's motion records come before Qt, whose "slots" keyword would
// break a field of that name.
#include "actions/actions_state.h"
#include "actions/motions/motion_controller.h"
#include "actions/motions/motion_list.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/motion_starts.h"
#include "commands/commands_state.h"
#include "commands/motion_controller/motion_controller_states.h"
#include "commands/rows/command_entries.h"
#include "core/tasks/task_list.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/selection.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include "shell/frames/main_frame.h"
#include "shell/menus/menu_button.h"
#include "shell/bars/motion_controller/motion_controller_bar.h"
#include "shell/app/vqd_app.h"
#include "../../shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class MotionControllerBarTest : public testing::ProgramTest {
  protected:
    QAction* item(const char* prefix) { return testing::menuItemStartingWith(frame, QString::fromUtf8(prefix)); }
    void beat() {
        clock.advance(33);
        runDueTasks();
    }
    CMotionBar* bar() const { return app->motionBar(); }
    // A document whose front page holds a point on a circle, selected.
    GObj* documentWithPointOnCircle() {
        app->newDocument();
        Sketch* sketch = frontSketch();
        CurrentSketchScope scope(sketch);
        GObj* circle = testing::constructInSketch(
            constraint::CircleFromTwoPoints,
            {testing::freePointInSketch(200, 200), testing::freePointInSketch(300, 200)});
        GObj* point = testing::constructInSketch(constraint::PointOnPath, {circle});
        deselectAll();
        selectGObj(point);
        return point;
    }
    // The rate of the front sketch's one motion.
    static double rate() {
        CurrentSketchScope scope(frontSketch());
        MotionSpeedValues values;
        getMotionSpeedValues(false, &values);
        return values.highest;
    }
    static MotionRec* motion() { return sketchMotions(frontSketch()).first; }
    void click(int id) {
        QToolButton* button = bar()->button(id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        flushCommandStates();
    }
    void type(const QString& keys, Qt::Key end) {
        QLineEdit* edit = bar()->speedEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, keys);
        if (end != Qt::Key_unknown) QTest::keyClick(edit, end);
        flushCommandStates();
    }
};

TEST_F(MotionControllerBarTest, TheMenuShowsAndHidesTheBar) {
    documentWithPointOnCircle();
    QAction* show = item("Show &Motion Controller");
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(show->isEnabled());
    show->trigger();
    EXPECT_TRUE(bar()->isVisible());
    QAction* hide = item("Hide &Motion Controller");
    ASSERT_NE(hide, nullptr);
    hide->trigger();
    EXPECT_FALSE(bar()->isVisible());
}

TEST_F(MotionControllerBarTest, TheBarDrivesAnAnimatedPoint) {
    GObj* point = documentWithPointOnCircle();
    bar()->show();
    flushCommandStates();
    ASSERT_TRUE(bar()->button(motion_id::Animate)->isEnabled());
    EXPECT_FALSE(bar()->button(motion_id::Stop)->isEnabled());
    EXPECT_FALSE(bar()->speedEdit()->isEnabled());

    click(motion_id::Animate);
    ASSERT_NE(motion(), nullptr);
    const DPoint start = pointData(point).location;
    beat();
    EXPECT_NE(pointData(point).location, start);
    EXPECT_FALSE(bar()->button(motion_id::Animate)->isEnabled());  // it moves already
    EXPECT_EQ(bar()->speedEdit()->text(), QStringLiteral("1.0"));
    // One animatable object: its noun and label.
    EXPECT_TRUE(bar()->targetButton()->text().startsWith(QStringLiteral("Target: Point on Path ")))
        << bar()->targetButton()->text().toStdString();

    // Pause holds it (the button stays pressed); a second press resumes.
    click(motion_id::Pause);
    EXPECT_TRUE(bar()->button(motion_id::Pause)->isChecked());
    EXPECT_FALSE(bar()->speedEdit()->isEnabled());
    DPoint held = pointData(point).location;
    beat();
    EXPECT_EQ(pointData(point).location, held);
    click(motion_id::Pause);
    EXPECT_FALSE(bar()->button(motion_id::Pause)->isChecked());

    // Reverse turns the point back along its circle.
    const double step = motion()->path.step;
    click(motion_id::Reverse);
    EXPECT_DOUBLE_EQ(motion()->path.step, -step);

    // The arrows: up is faster by the cube root of 2, down slower, and the
    // position rests at 100 once the arrow is released.
    QTest::mouseClick(bar()->fasterArrow(), Qt::LeftButton);
    EXPECT_NEAR(rate(), kFasterFactor, 1e-12);
    EXPECT_EQ(bar()->spinPosition(), kSpinRest);
    QTest::mouseClick(bar()->slowerArrow(), Qt::LeftButton);
    QTest::mouseClick(bar()->slowerArrow(), Qt::LeftButton);
    EXPECT_NEAR(rate(), kSlowerFactor, 1e-12);
    EXPECT_EQ(bar()->spinPosition(), kSpinRest);
    flushCommandStates();
    EXPECT_EQ(bar()->speedEdit()->text(), QStringLiteral("0.79"));

    // A typed rate sets the speed as it is typed: 2 is twice medium.
    type(QStringLiteral("2"), Qt::Key_unknown);
    EXPECT_DOUBLE_EQ(motion()->path.speed, 2 * kMediumSpeed * motionBaseSpeed());
    QTest::keyClick(bar()->speedEdit(), Qt::Key_Return);
    flushCommandStates();
    EXPECT_EQ(bar()->speedEdit()->text(), QStringLiteral("2.0"));
    // 0 or a word beeps and the shown speed comes back; nothing changes.
    for (const char* wrong : {"0", "fast"}) {
        const int before = beeps();
        type(QString::fromLatin1(wrong), Qt::Key_Return);
        EXPECT_EQ(beeps(), before + 1) << wrong;
        EXPECT_EQ(bar()->speedEdit()->text(), QStringLiteral("2.0")) << wrong;
        EXPECT_DOUBLE_EQ(rate(), 2) << wrong;
    }

    // Stop with the point selected stops its motion.
    click(motion_id::Stop);
    EXPECT_EQ(motion(), nullptr);
    EXPECT_FALSE(bar()->button(motion_id::Stop)->isEnabled());
}

TEST_F(MotionControllerBarTest, TheTargetMenuHighlightsTheHoveredTargetAndSelectsTheChosenOne) {
    GObj* point = documentWithPointOnCircle();
    GObj* other = nullptr;
    {
        CurrentSketchScope scope(frontSketch());
        other = testing::freePointInSketch(50, 50);
        selectGObj(other);
        ASSERT_TRUE(animateSelection());
        deselectAll();
    }
    other->hidden = 1;  // a hidden target is not offered
    bar()->show();
    flushCommandStates();
    ASSERT_TRUE(bar()->targetButton()->isEnabled());
    EXPECT_EQ(bar()->targetButton()->text(), QStringLiteral("Target: All motions"));

    QStringList items;
    bool highlightedWhileHovered = false;
    bar()->targetMenu().exec = [&](QMenu* menu, QPoint) -> QAction* {
        for (QAction* action : menu->actions()) items << action->text();
        QAction* target = menu->actions().value(2);
        Q_EMIT menu->hovered(target);
        highlightedWhileHovered = bar()->targetMenu().highlighted() == point && (point->highlightBits & kHighlighted);
        return target;
    };
    QTest::mouseClick(bar()->targetButton(), Qt::LeftButton);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], QStringLiteral("Set Target:"));
    EXPECT_TRUE(items[2].startsWith(QStringLiteral("Point on Path "))) << items[2].toStdString();
    EXPECT_TRUE(highlightedWhileHovered);
    EXPECT_EQ(point->highlightBits & kHighlighted, 0);
    EXPECT_EQ(bar()->targetMenu().highlighted(), nullptr);
    EXPECT_EQ(frontSketch()->firstSelected, point);
    EXPECT_EQ(point->nextSelected, nullptr);
}

// The groups wrap when the bar is narrow; the speed row (label, edit and
// arrows) stays whole and exactly as wide as the target button.
TEST_F(MotionControllerBarTest, NarrowGroupsWrapAndTheSpeedRowStaysTogether) {
    QWidget* controls = bar()->controls();
    QWidget* label = bar()->speedEdit()->parentWidget()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    const auto place = [&](int width) {
        controls->resize(width, controls->layout()->heightForWidth(width));
        controls->layout()->setGeometry(QRect(0, 0, width, controls->height()));
    };
    place(controls->layout()->sizeHint().width());
    const int oneRow = bar()->targetButton()->y();
    EXPECT_EQ(bar()->button(motion_id::Animate)->mapTo(controls, QPoint()).y() / 10, oneRow / 10);
    place(bar()->targetButton()->width());
    QWidget* speedRow = bar()->speedEdit()->parentWidget();
    EXPECT_GT(speedRow->y(), bar()->button(motion_id::Animate)->parentWidget()->y());
    EXPECT_GT(bar()->button(motion_id::Animate)->parentWidget()->y(), bar()->targetButton()->parentWidget()->y());
    EXPECT_EQ(label->y() / 10, bar()->speedEdit()->y() / 10);
    EXPECT_EQ(speedRow->sizeHint().width(), bar()->targetButton()->width());
}

// The bar opens with its controls on one row, also on a small screen (here
// 800 pixels wide); and at a fractional scale, where a window manager rounds
// a window's size down to its resize step in device pixels (two at 1.5), it
// comes out a pixel narrower and lower than it asked for and still holds
// every control on that row, none of them cut off.
TEST_F(MotionControllerBarTest, ABarRoundedDownAPixelKeepsEveryControlOnItsRow) {
    QAction* show = item("Show &Motion Controller");
    ASSERT_NE(show, nullptr);
    show->trigger();
    ASSERT_TRUE(bar()->isVisible());
    bar()->resize(bar()->width() - 1, bar()->height() - 1);
    QApplication::processEvents();
    const int row = bar()->targetButton()->mapTo(bar(), QPoint()).y();
    const QWidget* controls[] = {bar()->button(motion_id::Pause), bar()->speedEdit(), bar()->slowerArrow()};
    for (const QWidget* control : controls) {
        const QRect inBar(control->mapTo(bar(), QPoint()), control->size());
        EXPECT_TRUE(bar()->rect().contains(inBar)) << control->objectName().toStdString();
        EXPECT_LT(inBar.top(), row + bar()->targetButton()->height()) << control->objectName().toStdString();
    }
}

TEST_F(MotionControllerBarTest, StopAllSketchesStopsEveryDocument) {
    for (int i = 0; i < 2; ++i) {
        documentWithPointOnCircle();
        CurrentSketchScope scope(frontSketch());
        ASSERT_TRUE(animateSelection());
    }
    ASSERT_EQ(actionsState().runningMotions, 2);
    // The Shift menu's alternate of Stop Animation.
    commandsState().shiftMenuMode = true;
    invalidateCommandGroups(kAllCommandGroups);
    QAction* stopAll = item("&Stop All Sketches");
    ASSERT_NE(stopAll, nullptr);
    ASSERT_TRUE(stopAll->isEnabled());
    stopAll->trigger();
    commandsState().shiftMenuMode = false;
    EXPECT_EQ(actionsState().runningMotions, 0);
}

}  // namespace
}  // namespace trellion
