// The engine's menus in a real menu bar under the offscreen platform: the
// built menus, shortcut texts after a tab, and the keys driven by QTest.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <memory>

#include "commands/rows/command_entries.h"
#include "commands/rows/command_execution.h"
#include "commands/menus/menu_builder.h"
#include "commands/undo/undo_list.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/menus/color_swatch.h"
#include "shell/menus/qt_menu_host.h"
#include "../shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// Each test gets a fresh current sketch and the default menus built into the menu bar of a shown,
// active window. The tests then work on the sketch through command rows or keys, and read the
// results back from the menu texts and the sketch's object list.
class QtMenuHostTest : public testing::ShellTest {
  protected:
    // The order matters. The sketch is made current and the host registered before the menus are
    // installed, so that they are built into this window's bar. The window is activated last,
    // because the key tests need an active window to receive their events.
    void SetUp() override {
        ShellTest::SetUp();
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        activateFrontSketch();
        window = std::make_unique<QMainWindow>();
        host = std::make_unique<QtMenuHost>(window.get(), window->menuBar());
        setMenuBarHost(host.get());
        ASSERT_EQ(installDefaultMenus(), kMenuInstalled);
        flushCommandStates();
        window->resize(400, 300);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Undoes SetUp from the outside in. The host is unregistered before it is destroyed, so no
    // pointer to it is left behind, and it goes before the window whose menu bar it was given. The
    // sketch stops being current before it is freed.
    void TearDown() override {
        setMenuBarHost(nullptr);
        host.reset();
        window.reset();
        setCurrentSketch(nullptr);
        dropFrontSketch();
        freeSketch(sketch);
        ShellTest::TearDown();
    }
    // Finds the item through the row's entry, whose placement gives the menu and the position to
    // ask the host for. Gives null when the row has no entry.
    QAction* actionOf(int row) {
        const CommandEntry* entry = commandEntryAt(getCommandEntry(row));
        return entry != nullptr ? host->actionAt(entry->placement.menu, entry->placement.position) : nullptr;
    }
    int objectCount() const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
            ++count;
        }
        return count;
    }

    // A plain pointer, so TearDown has to free it.
    Sketch* sketch = nullptr;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<QtMenuHost> host;
};

TEST_F(QtMenuHostTest, TheMenuBarHoldsTheBuiltMenusWithTheirShortcutTexts) {
    QStringList titles;
    for (QAction* action : window->menuBar()->actions()) {
        titles << action->text();
    }
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Display", "&Construct", "&Transform", "&Measure",
                                   "&Number", "&Graph", "&Window", "&Help"}));
    ASSERT_NE(actionOf(1), nullptr);
    // Qt draws what follows the tab in the shortcut column and binds no key to it.
    EXPECT_EQ(actionOf(1)->text(), "&Midpoint\tCtrl+M");
    EXPECT_EQ(actionOf(2)->text(), "&Intersection\tShift+Ctrl+I");
    EXPECT_EQ(actionOf(30)->text(), "&Increase Speed\tAlt+]");
    // The colour menu: its 16 colour items, then Parametric at once.
    QMenu* display = window->menuBar()->actions().at(2)->menu();
    QMenu* color = display->actions().at(2)->menu();
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->actions().at(16)->text(), "&Parametric…");
    // Colours are stored blue-green-red: entry 1 is red, not blue.
    const QImage swatch = color->actions().at(1)->icon().pixmap(kSwatchWidth, kSwatchHeight).toImage();
    EXPECT_EQ(swatch.pixelColor(kSwatchWidth / 2, kSwatchHeight / 2), QColor(Qt::red));
    // In blue-green-red order 0x0000FF is full red with no green or blue. Greying takes each
    // channel c to (c + 384) / 3, so 255 becomes 213 and 0 becomes 128.
    const QImage greyed = colorSwatch(0x0000FF, false, false).toImage();
    EXPECT_EQ(greyed.pixelColor(kSwatchWidth / 2, kSwatchHeight / 2), QColor((255 + 384) / 3, 128, 128));
    EXPECT_EQ(greyed.pixelColor(12, 1), QColor(0xC0, 0xC0, 0xC0)) << "the outline";
}

TEST_F(QtMenuHostTest, CtrlZUndoesAndShiftCtrlZReachesTheSameEntryAsUndoAll) {
    using testing::constructInSketch;
    using testing::freePointInSketch;
    GObj* sides[] = {
        constructInSketch(constraint::Segment, {freePointInSketch(0, 0), freePointInSketch(90, 0)}),
        constructInSketch(constraint::Segment, {freePointInSketch(0, 40), freePointInSketch(90, 40)}),
        constructInSketch(constraint::Segment, {freePointInSketch(0, 80), freePointInSketch(90, 80)}),
    };
    const int before = objectCount();
    // Two records: the midpoints of two segments, then of the third.
    deselectAll();
    selectGObj(sides[0]);
    selectGObj(sides[1]);
    ASSERT_TRUE(runCommandRow(1));
    deselectAll();
    selectGObj(sides[2]);
    ASSERT_TRUE(runCommandRow(1));
    const int built = objectCount();
    ASSERT_GT(built, before);
    flushCommandStates();
    EXPECT_EQ(actionOf(25)->text(), "&Undo Construct Midpoint\tCtrl+Z");

    // One press takes back the newer record alone, the third segment's midpoint, so the count
    // falls while an older record remains.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_LT(objectCount(), built);
    EXPECT_NE(currentUndoRecord(sketch), nullptr);  // one step only

    // Shift is pressed and held, not clicked, because the item's text is read while the key is
    // down.
    QTest::keyPress(window.get(), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(actionOf(25)->text(), "&Undo All\tShift+Ctrl+Z");
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(window.get(), Qt::Key_Shift);
    // The segments were constructed directly and not by a command row, so Undo All leaves them and
    // the count returns to its value before the first midpoint.
    EXPECT_EQ(objectCount(), before);
    EXPECT_EQ(currentUndoRecord(sketch), nullptr);
    flushCommandStates();
    EXPECT_EQ(actionOf(25)->text(), "&Undo\tCtrl+Z");
}

TEST_F(QtMenuHostTest, CtrlLetterReachesTheShortcutTableEvenInAnEditBox) {
    using testing::constructInSketch;
    using testing::freePointInSketch;
    GObj* side = constructInSketch(constraint::Segment, {freePointInSketch(0, 0), freePointInSketch(90, 0)});
    deselectAll();
    selectGObj(side);
    ASSERT_TRUE(runCommandRow(1));
    const int built = objectCount();
    auto* edit = new QLineEdit(window.get());
    // The window takes ownership of the box, so nothing here deletes it.
    window->setCentralWidget(edit);
    // setText leaves the cursor at the end, so the Backspace below removes the 2.
    edit->setText("12");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_LT(objectCount(), built) << "the sketch's undo, not the box's";
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "1") << "plain keys still edit the box";
}

}  // namespace
}  // namespace trellion
