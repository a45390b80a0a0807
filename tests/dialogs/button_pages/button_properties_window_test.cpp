// Making an action button through the program's Edit menu opens its page:
// Cancel takes the new button away, OK keeps it with what the page holds.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "actions/buttons/button_data.h"
#include "actions/entries/animation_entry.h"
#include "commands/rows/command_entries.h"
#include "dialogs/button_pages/animation_page.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/controls/mfs_object_window.h"
#include "dialogs/properties/object_pages.h"
#include "dialogs/properties/prop_dlg.h"
#include "../dialogs_program_test.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"
#include "support/token_rows.h"

namespace trellion {
namespace {

// Calls `act` with the Properties sheet once it shows; the waiting ends
// with `owner`, so a sheet that never came cannot act on a later test.
void whenSheet(QObject* owner, std::function<void(CPropDlg*)> act, int triesLeft = 500) {
    // Looks every 10 ms, at first and then up to 500 times more, so it gives up after about five
    // seconds. The lambda holds copies because this function has returned long before the timer
    // fires. If no sheet comes, act is not called.
    QTimer::singleShot(10, owner, [owner, act, triesLeft] {
        // The sheet lets the user work in the sketch, so it runs in a loop of its own rather than modally.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* sheet = dynamic_cast<CPropDlg*>(window); sheet != nullptr && sheet->isVisible())
                return act(sheet);
        if (triesLeft > 0)
            whenSheet(owner, act, triesLeft - 1);
    });
}

// Each test first arms whenSheet and then calls make(). The menu command does not return until the
// sheet is closed, so whatever has to happen in the sheet must be arranged beforehand.
class ButtonPropertiesWindowTest : public testing::DialogsProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app->newDocument();
        // Lets the new document's window become the active one before it is looked up.
        QApplication::processEvents();
        auto* window = dynamic_cast<CChildFrame*>(app->mainFrame()->mdiArea()->activeSubWindow());
        ASSERT_NE(window, nullptr);
        sketch = window->document()->sketch();
    }
    GObj* point(double x, double y) {
        // Objects are built in the current sketch, so the document's sketch is made current for
        // the length of the call.
        CurrentSketchScope scope(sketch);
        return testing::freePointInSketch(x, y);
    }
    std::vector<GObj*> buttons() const {
        std::vector<GObj*> found;
        // Reads the sketch's own list of objects, so a button that Cancel took away is not found.
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (isButton(obj))
                found.push_back(obj);
        return found;
    }
    // Selects the objects and chooses the Edit > Action Buttons item.
    void make(const char* text, std::initializer_list<GObj*> selection) {
        {
            CurrentSketchScope scope(sketch);
            // Objects still selected from an earlier step would otherwise take part in the new
            // button.
            deselectAll();
            for (GObj* obj : selection)
                selectGObj(obj);
        }
        // Whether a menu item is enabled depends on the selection, so the states are brought up to
        // date after selecting and before isEnabled() is read.
        flushCommandStates();
        QAction* action = nullptr;
        // The first match wins: once action is set, the remaining menus are passed over.
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu() != nullptr && action == nullptr)
                action = testing::findMenuItem(top->menu(), QString::fromUtf8(text));
        ASSERT_TRUE(action != nullptr && action->isEnabled()) << text;
        // Returns when the sheet has been closed, which lets the tests check the result right
        // after make().
        action->trigger();
    }
    static void click(CPropDlg* sheet, int id) {
        auto* button = qobject_cast<QAbstractButton*>(dialogControl(sheet->activePage(), id));
        ASSERT_NE(button, nullptr) << id;
        // On the box itself: a radio button or check box takes clicks on its box and text only.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    Sketch* sketch = nullptr;
};

TEST_F(ButtonPropertiesWindowTest, CancelTakesTheNewButtonAwayAndOKKeepsThePagesValues) {
    GObj* p = point(200, 200);
    QString caption;
    QString tab;
    // The sheet is gone by the time make() returns, so its texts are copied into locals here and
    // compared afterwards.
    whenSheet(frame, [&](CPropDlg* sheet) {
        caption = sheet->windowTitle();
        tab = sheet->tabBar()->tabText(sheet->tabBar()->currentIndex());
        // Control 2 is the sheet's Cancel button and control 1 its OK button.
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dialogControl(sheet, 2)), Qt::LeftButton);
    });
    make("&Hide/Show", {p});
    EXPECT_EQ(tab, "Hide/Show");
    EXPECT_TRUE(caption.startsWith("Properties of ")) << caption.toStdString();
    EXPECT_TRUE(buttons().empty());

    // A toggling button turns into one that always hides, without fading.
    bool selectableWhileHiding = true;
    // Both flags start as true, so the EXPECT_FALSE checks fail if the sheet never appears and the
    // lambda never runs.
    bool hiddenBoxEnabled = true;
    whenSheet(frame, [&](CPropDlg* sheet) {
        // A button just made cannot be hidden from its sheet.
        QTabBar* tabs = sheet->tabBar();
        // The sheet opens on the button's own page. Its tab is remembered because the check needs
        // the first tab, while click() looks for controls on the active page.
        const int own = tabs->currentIndex();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        hiddenBoxEnabled = dialogControl(sheet->page(0), 1066)->isEnabled();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(own).center());
        // 1267 is "Always Hide Objects". Selecting objects after showing them, 1129, makes no
        // sense for such a button and must be disabled.
        click(sheet, 1267);
        selectableWhileHiding = dialogControl(sheet->activePage(), 1129)->isEnabled();
        // One click is enough to clear fading, so a new Hide/Show button starts with it on.
        click(sheet, 1159);
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dialogControl(sheet, 1)), Qt::LeftButton);
    });
    make("&Hide/Show", {p});
    EXPECT_FALSE(selectableWhileHiding);
    EXPECT_FALSE(hiddenBoxEnabled);
    const std::vector<GObj*> made = buttons();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(buttonData(made[0]).buttonType, button_type::Hide);
    // Both bits are masked together, so the check fails if either toggling or fading is left;
    // other flags do not matter.
    EXPECT_EQ(buttonData(made[0]).buttonFlags & (kButtonToggle | kButtonFade), 0);
}

TEST_F(ButtonPropertiesWindowTest, AnAnimateButtonKeepsTheSpeedChosenOnItsPage) {
    GObj* p = point(200, 200);
    whenSheet(frame, [&](CPropDlg* sheet) {
        auto* page = dynamic_cast<PropAnimationPage*>(sheet->activePage());
        ASSERT_NE(page, nullptr);
        // Sends the command for speed index 2 straight to the page, with no menu opened. The same
        // index is expected from the stored entry at the end.
        page->onCommand(kSpeedMenuFirstCommand + 2);
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dialogControl(sheet, 1)), Qt::LeftButton);
    });
    make("&Animation…", {p});
    const std::vector<GObj*> made = buttons();
    ASSERT_EQ(made.size(), 1u);
    CurrentSketchScope scope(sketch);
    const std::vector<AnimationEntry> entries = animationEntriesOf(made[0]->constructionData);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(speedIndexOf(entries[0].speed), 2);
}

// The Object page of every kind of new button says what the button does,
// naming the objects it acts on.
TEST_F(ButtonPropertiesWindowTest, ANewButtonsObjectPageDescribesIt) {
    GObj* p = point(200, 200);
    GObj* q = point(300, 220);
    GObj* tone = nullptr;
    GObj* plot = nullptr;
    {
        CurrentSketchScope scope(sketch);
        tone = testing::functionInSketch("sin(2*pi*440*x)");
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
        ASSERT_NE(system, nullptr);
        // The Sound item is tried on a plot, which needs both the function and a coordinate
        // system.
        plot = testing::constructInSketch(constraint::FunctionPlot, {tone, system});
    }
    ASSERT_NE(plot, nullptr);
    struct Case {
        const char* item;
        std::vector<GObj*> selection;
        const char* says;
    };
    // Each case pairs a menu item with a selection it accepts and a word that must occur in the
    // description, so the rest of the wording may change freely.
    const Case cases[] = {
        {"&Hide/Show", {p}, "fades"},
        {"&Animation\u2026", {p}, "animates"},
        {"&Movement\u2026", {p, q}, "moves"},
        {"Sound", {plot}, "plays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QString description;
        whenSheet(frame, [&](CPropDlg* sheet) {
            QTabBar* tabs = sheet->tabBar();
            // The sheet opens on the button's own page, so the first tab is clicked to reach the
            // Object page, and events are run before that page is read.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
            QApplication::processEvents();
            if (auto* page = dynamic_cast<PropObjectPage*>(sheet->activePage());
                page != nullptr && page->description() != nullptr) {
                const MfsNode* text = page->description()->text();
                MfsWriteOptions options;
                // Written in two passes: with a null buffer the function just returns the length,
                // which sizes the string, and the second call fills it.
                std::string plain(writeMfsPlainText(text, nullptr, &options), '\0');
                writeMfsPlainText(text, plain.data(), &options);
                description = QString::fromStdString(plain);
            }
            QTest::mouseClick(qobject_cast<QAbstractButton*>(dialogControl(sheet, 1)), Qt::LeftButton);
        });
        // A tone asks whether its angles should be in radians: yes.
        QString question;
        // The answer is arranged before the command is triggered, because the question appears
        // while the command runs and would block it.
        if (std::string(c.item) == "Sound") testing::answerMessageBox(QMessageBox::Yes, &question);
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            for (GObj* obj : c.selection) selectGObj(obj);
        }
        flushCommandStates();
        QAction* action = nullptr;
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu() != nullptr && action == nullptr)
                action = testing::findMenuItem(top->menu(), QString::fromUtf8(c.item));
        ASSERT_TRUE(action != nullptr && action->isEnabled());
        action->trigger();
        QApplication::processEvents();
        // If the sheet or its Object page was never reached, the description is still empty and
        // this fails.
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.says))) << description.toStdString();
    }
}

}  // namespace
}  // namespace trellion
