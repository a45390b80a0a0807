// Custom tools in the program's window: two points and their midpoint
// selected, the Custom Tool button's menu creates "Tool #1" through New
// Tool (a taken name asks Duplicate Name, and No opens New Tool again with
// it); choosing the tool and clicking two places builds a midpoint; with
// Alt the menu applies the tool to two selected points and grays it for
// three; with Shift it offers Forget Tool Folder; a click on the button
// chooses the last tool again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>

#include "commands/rows/command_entries.h"
#include "core/tasks/task_list.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/doc_options/doc_options_dialog.h"
#include "dialogs/framework/error_dialog.h"
#include "dialogs/controls/mfs_button.h"
#include "dialogs/tools/tool_dialogs.h"
#include "dialogs_program_test.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "interact/toolbox/current_tool.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/toolbox/tool_palette.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/script_view_port.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_markup.h"
#include "interact/tools/script_rows.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/objects/object_kind.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/bars/toolbox/custom_tool_popup.h"
#include "shell/frames/main_frame.h"
#include "shell/bars/script_view/script_view.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// The toolbox slot of the Custom Tool button, as passed to buttonOfSlot. One test also clicks slot
// 8 and expects a single Shift+Down to reach this slot and a second one to go round to the first,
// so the value must keep naming the last button.
constexpr int kCustomToolSlot = 9;

// Gives the active modal widget as a Dialog, or null when no modal is up or it is of another type.
// The closeWhen conditions below are built on that null, so each helper answers only its own kind
// of dialog.
template <typename Dialog>
Dialog* openDialog() {
    return dynamic_cast<Dialog*>(QApplication::activeModalWidget());
}

// A Script View that is only a flag, so the New Tool box has something to switch.

class CustomToolMenuWindowTest : public testing::DialogsProgramTest {
  protected:
    // Lays out the objects the tests share: a and b, a segment between them, its midpoint m, and
    // two unrelated points p and q to apply a tool to. The selection {a, b, m} left here is what
    // createToolOne turns into a tool, with a and b as its two givens.
    void SetUp() override {
        ProgramTest::SetUp();
        window = newDocumentWindow(600, 420);
        // A fatal failure ends SetUp before the null window is used; googletest then skips the
        // test body but still runs TearDown.
        ASSERT_NE(window, nullptr);
        view = window->view();
        sketch = window->document()->sketch();
        CurrentSketchScope scope(sketch);
        a = testing::freePointInSketch(100, 100);
        b = testing::freePointInSketch(220, 100);
        // The midpoint hangs on the segment, and the segment is not in the selection made below. A
        // tool made from {a, b, m} therefore depends on an object nobody selected.
        m = testing::constructInSketch(constraint::Midpoint, {testing::constructInSketch(constraint::Segment, {a, b})});
        p = testing::freePointInSketch(120, 300);
        q = testing::freePointInSketch(320, 260);
        select({a, b, m});
        showScriptView(false);
        // Takes the place of running the menu: it records the items in lines and returns the
        // action named by choice, or null as if the menu were dismissed. No popup is left waiting
        // for input. It captures this, so it must be cleared before the fixture goes away.
        customToolPopupHooks().execMenu = [this](QMenu* menu, QPoint) -> QAction* {
            // Recorded before the choice is looked at, because useMenu takes a non-empty lines as
            // the sign that the menu was opened, even when nothing is chosen.
            lines = shown(menu);
            return choice.isEmpty() ? nullptr : find(menu, choice);
        };
    }
    // Clears the hook that points into this fixture, then puts back the Script View and the
    // current tool. Both are reached through free functions rather than through the fixture, so a
    // test that changed them would otherwise pass its setting on.
    void TearDown() override {
        customToolPopupHooks().execMenu = nullptr;
        showScriptView(false);
        selectDefaultTool();
        ProgramTest::TearDown();
    }
    // Replaces the selection instead of adding to it, so select({}) simply empties it.
    void select(std::initializer_list<GObj*> objects) {
        CurrentSketchScope scope(sketch);
        deselectAll();
        for (GObj* obj : objects) selectGObj(obj);
    }
    // One line per item: "-" a separator, "[x]" grayed, "> x" a submenu and its items.
    static std::vector<std::string> shown(QMenu* menu) {
        std::vector<std::string> out;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                // Separators are sorted out first, so they never reach the branch that would list
                // them by their text and enabled state.
                out.push_back("-");
            } else if (action->menu() != nullptr) {
                out.push_back("> " + action->text().toStdString());
                // The recursion indents by two spaces for each level: a submenu "a" holding "Side
                // 1" and "Side 2" gives "> a", "  Side 1", "  Side 2".
                for (const std::string& line : shown(action->menu())) out.push_back("  " + line);
            } else {
                const std::string text = action->text().toStdString();
                out.push_back(action->isEnabled() ? text : "[" + text + "]");
            }
        }
        return out;
    }
    // Searches depth first for an item with exactly this text. A submenu is only searched, its own
    // title never matches. A grayed match yields null, so choosing a grayed item through the hook
    // acts like dismissing the menu.
    static QAction* find(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions()) {
            if (action->menu() != nullptr) {
                if (QAction* inner = find(action->menu(), text)) return inner;
            } else if (action->text() == text) {
                return action->isEnabled() ? action : nullptr;
            }
        }
        return nullptr;
    }
    // Presses the Custom Tool button with the keys and chooses `item` in the
    // menu it opens (none: the menu is dismissed).
    void useMenu(Qt::KeyboardModifiers keys, const QString& item) {
        // Both are set before the press, since the hook reads choice and fills lines while the
        // press is being handled or waited on. Lines left over from an earlier menu would end the
        // wait below at once.
        lines.clear();
        choice = item;
        ToolboxButton* button = app->toolbox()->buttonOfSlot(kCustomToolSlot);
        ASSERT_NE(button, nullptr);
        // Reports a disabled button here rather than as an unexplained timeout. A failed ASSERT in
        // a helper leaves only the helper; the test goes on.
        ASSERT_TRUE(button->isEnabled());
        QTest::mousePress(button, Qt::LeftButton, keys);
        // Waits up to two seconds for the hook. If the menu never opens, lines stays empty, which
        // a caller's comparison with the expected items then shows.
        testing::spinEventLoopUntil([this] { return !lines.empty(); }, 2000);
        // The release follows the menu so that the button does not stay pressed into the next
        // call, and the events are processed so that queued effects of the chosen item are done
        // before the caller checks them.
        QTest::mouseRelease(button, Qt::LeftButton, keys);
        QApplication::processEvents();
    }
    // Answers New Tool: records the offered name, types `name` (when given) and
    // presses OK or Cancel.
    void answerNewTool(QString* offered, const QString& name, bool ok) {
        // The answer comes later, while useMenu is running and this function has returned, so the
        // flag is shared by the lambda's copies and not a local. It is set before the click, and
        // keeps this helper from answering a second New Tool box, as the one that follows a No to
        // Duplicate Name.
        auto done = std::make_shared<bool>(false);
        // Must be arranged before the action that opens the dialog, because that action may not
        // return until the dialog is closed. What offered points to has to live until then.
        testing::closeWhen(
            frame, [] { return openDialog<CNameDialog>() != nullptr; },
            [=] {
                CNameDialog* dialog = openDialog<CNameDialog>();
                if (dialog == nullptr || *done) return;
                *done = true;
                auto* edit = static_cast<QLineEdit*>(dialogControl(dialog, tool_dialog_id::NameEdit));
                *offered = edit->text();
                // With an empty name the box keeps the name the program offered, which is how
                // createToolOne gets "Tool #1".
                if (!name.isEmpty()) edit->setText(name);
                static_cast<QPushButton*>(dialogControl(dialog, ok ? dialog_id::Ok : dialog_id::Cancel))->click();
            });
    }
    // The Yes/No question is a message box; records its caption and text.
    void answerQuestion(QString* caption, QString* text, QMessageBox::StandardButton button) {
        // One answer only, as in answerNewTool; the two QString pointers are written when the box
        // appears, not when this function returns.
        auto done = std::make_shared<bool>(false);
        testing::closeWhen(
            frame, [] { return openDialog<QMessageBox>() != nullptr; },
            [=] {
                QMessageBox* box = openDialog<QMessageBox>();
                if (box == nullptr || *done) return;
                *done = true;
                *caption = box->windowTitle();
                *text = box->text();
                // The button asked for must be one the box really has, since QMessageBox::button
                // gives null for any other.
                box->button(button)->click();
            });
    }
    // A message the program shows in its own error dialog: caption and text,
    // then OK.
    void answerMessage(QString* caption, QString* text) {
        // If no error dialog ever appears, caption and text keep the values they had. A caller can
        // therefore arrange this and check for an empty text to prove that no message came.
        auto done = std::make_shared<bool>(false);
        testing::closeWhen(
            frame, [] { return openDialog<ErrorDialog>() != nullptr; },
            [=] {
                ErrorDialog* dialog = openDialog<ErrorDialog>();
                if (dialog == nullptr || *done) return;
                *done = true;
                *caption = dialog->windowTitle();
                *text = static_cast<QLabel*>(dialogControl(dialog, error_dialog_id::Message))->text();
                static_cast<QPushButton*>(dialogControl(dialog, dialog_id::Ok))->click();
            });
    }
    // Walks the sketch's object list and counts the midpoints whose preview is 0. The m of SetUp
    // is among them, so tests compare with a count taken earlier and not with a fixed number.
    int midpoints() const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            count += obj->constraint == constraint::Midpoint && obj->preview == 0 ? 1 : 0;
        return count;
    }
    // Names in the order of the document's tool list. Comparing the whole vector checks the number
    // of tools as well as their names.
    std::vector<std::u16string> toolNames() const {
        std::vector<std::u16string> names;
        for (const ToolElement& entry : sketch->document->tools) names.push_back(toolNameText(*entry.sketch));
        return names;
    }
    // Needs a selection a tool can be made from, such as the {a, b, m} of SetUp, and a document
    // without tools, for otherwise the offered name would not be "Tool #1". The answer is arranged
    // first; the dialog then opens and closes inside useMenu, so offered is filled when that
    // returns.
    void createToolOne() {
        QString offered;
        answerNewTool(&offered, {}, true);
        useMenu(Qt::NoModifier, QStringLiteral("Create New Tool…"));
        EXPECT_EQ(offered, QStringLiteral("Tool #1"));
        ASSERT_EQ(toolNames(), std::vector<std::u16string>{u"Tool #1"});
    }
    // The pointer is moved and the move processed before the click, so the view has seen the
    // pointer at the place when the button goes down. The position is in viewport coordinates.
    void clickAt(QPoint at) {
        QTest::mouseMove(view->viewport(), at);
        QApplication::processEvents();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }

    // These pointers are set anew in SetUp, and the fixture never frees what they point to.
    CChildFrame* window = nullptr;
    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* m = nullptr;
    GObj* p = nullptr;
    GObj* q = nullptr;
    // What the last menu showed, in the form shown() writes; empty means that no menu has opened
    // since useMenu cleared it.
    std::vector<std::string> lines;
    // Text of the item the hook is to choose; empty dismisses the menu.
    QString choice;
};

using Lines = std::vector<std::string>;

// Before any custom tool has been chosen, a plain click on the button opens
// its menu; nothing else could come of it.
TEST_F(CustomToolMenuWindowTest, APlainClickOpensTheMenuWhileNoToolWasChosen) {
    // With a remembered tool the click would take that tool again instead of opening the menu, so
    // the check below would say nothing.
    ASSERT_FALSE(hasRememberedCustomTool());
    lines.clear();
    // An empty choice makes the hook dismiss the menu, so the click has no effect beyond being
    // recorded.
    choice.clear();
    QTest::mouseClick(app->toolbox()->buttonOfSlot(kCustomToolSlot), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(lines.empty()) << "the click opened the menu";
}

// The Script View opens large enough to show a short tool's givens and
// steps, none cut off.
TEST_F(CustomToolMenuWindowTest, TheScriptViewOpensShowingEveryRowOfAShortTool) {
    createToolOne();
    useMenu(Qt::NoModifier, QStringLiteral("Show Script View"));
    ASSERT_TRUE(isScriptViewShown());
    // Lets the newly shown view finish its layout before any row positions are read.
    QApplication::processEvents();
    QListWidget* rows = app->scriptView()->list();
    // Two givens and at least one step. Without this an empty list would pass the loop below
    // unchecked.
    ASSERT_GE(rows->count(), 3);
    // visualItemRect is in viewport coordinates, so a row is whole when its bottom is no lower
    // than the viewport is high; the list's own height would also count its frame.
    for (int i = 0; i < rows->count(); ++i)
        EXPECT_LE(rows->visualItemRect(rows->item(i)).bottom(), rows->viewport()->height())
            << "row " << i << " of " << rows->count() << " in a list " << rows->height() << " px high";
}

// A new tool is shown in the Script View while its givens are selected:
// they show done. Once the selection is emptied, or holds other objects,
// the givens show what is still to be selected.
TEST_F(CustomToolMenuWindowTest, TheScriptViewsGivensFollowTheSelection) {
    createToolOne();
    Sketch* tool = sketch->document->tools.front().sketch;
    // Creating a tool makes it the one the Script View describes; the row states read below depend
    // on that.
    ASSERT_EQ(currentScriptTool(), tool);
    // Flushes the command states before reading, so that a selection just changed has reached the
    // rows. Steps are left out, giving one state per given in script order.
    const auto givenStates = [tool] {
        flushCommandStates();
        std::vector<int> states;
        for (const ScriptRow& row : scriptRows(*tool))
            if (row.kind == ScriptRowKind::Given) states.push_back(scriptRowState(row));
        return states;
    };
    const std::vector<int> plain{kScriptRowPlain, kScriptRowPlain};
    const std::vector<int> done{kScriptRowDone, kScriptRowDone};
    struct Case {
        const char* what;
        std::vector<GObj*> selected;
        std::vector<int> states;
    };
    // The cases run in order on the same tool. The first empties the selection left from creating
    // it; p alone satisfies the first given and leaves the second plain; the last shows that done
    // givens go back to plain.
    for (const Case& c : {Case{"nothing", {}, plain}, Case{"two other points", {p, q}, done},
                          Case{"one point", {p}, {kScriptRowDone, kScriptRowPlain}}, Case{"nothing again", {}, plain}}) {
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            for (GObj* obj : c.selected) selectGObj(obj);
        }
        EXPECT_EQ(givenStates(), c.states) << c.what << " selected";
    }
}

// Givens keep the labels typed for them; the tool's steps are named after
// them, never like them.
TEST_F(CustomToolMenuWindowTest, StepsAreNotNamedLikeTheGivens) {
    {
        CurrentSketchScope scope(sketch);
        setUserLabel(a, u"A", false);
        setUserLabel(b, u"B", false);
    }
    select({a, b, m});
    createToolOne();
    ASSERT_FALSE(sketch->document->tools.empty());
    Sketch* tool = sketch->document->tools[0].sketch;
    ASSERT_NE(tool, nullptr);
    // The labels are now read from the tool's own objects, so the tool has to be the current
    // sketch.
    CurrentSketchScope scope(tool);
    std::vector<std::u16string> points;
    for (GObj* o = tool->firstObject; o != nullptr; o = o->next)
        if (o->kind == kind::Point) points.emplace_back(getObjectLabel(o, 1));
    // The two givens and the midpoint; the segment is no point and is not collected.
    ASSERT_EQ(points.size(), 3u);
    std::vector<std::u16string> distinct = points;
    // std::unique drops only neighbouring equals, hence the sort. Were the midpoint also labelled
    // A, the labels A, A, B would shrink to two and differ from the three collected.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct.size(), points.size());
}

// Every step of a tool says what it constructs: a circle, which has no
// description text of its own, is not left at "Let c1 =".
TEST_F(CustomToolMenuWindowTest, EveryStepSaysWhatItConstructs) {
    GObj* circle = nullptr;
    {
        CurrentSketchScope scope(sketch);
        circle = testing::constructInSketch(constraint::CircleFromTwoPoints, {a, b});
    }
    select({a, b, circle});
    createToolOne();
    Sketch* tool = sketch->document->tools[0].sketch;
    ASSERT_NE(tool, nullptr);
    int steps = 0;
    for (const ScriptRow& row : scriptRows(*tool)) {
        if (row.kind != ScriptRowKind::Step) continue;
        ++steps;
        // The tree belongs to the caller, who frees it below once its text has been written out.
        MfsNode* tree = scriptRowMfs(tool, row);
        ASSERT_NE(tree, nullptr);
        MfsWriteOptions options;
        // The first call gets no buffer and only measures; the second writes into a string of
        // exactly that length. Both must be given the same options, or the length may not fit the
        // text.
        std::string text(writeMfsPlainText(tree, nullptr, &options), '\0');
        writeMfsPlainText(tree, text.data(), &options);
        freeMfsTree(tree);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        // Trailing spaces are stripped before this, so "Let c1 = " is caught too. The length check
        // below would not catch it: "Let c1 =" has eight characters and passes a limit of six.
        EXPECT_FALSE(text.empty() || text.back() == '=') << text;
        EXPECT_GT(text.size(), 6u) << text;
    }
    // Shows that the loop met at least one step and did not pass for lack of any.
    EXPECT_GE(steps, 1);
}

// Follows the menu from a document without tools to one with a single tool, then goes through the
// taken name: New Tool, the question, and New Tool once more.
TEST_F(CustomToolMenuWindowTest, CreateNewToolNamesToolOneAndATakenNameIsAskedAbout) {
    useMenu(Qt::NoModifier, {});
    // Tool Options and Show Script View are grayed until there is a tool for them to act on.
    EXPECT_EQ(lines, (Lines{"Create New Tool…", "[Tool Options…]", "[Show Script View]", "-", "Choose Tool Folder…"}))
        << "no tools yet: no headers";

    createToolOne();
    EXPECT_EQ(app->scriptView()->windowTitle(), QStringLiteral("Tool #1 Script"));
    useMenu(Qt::NoModifier, {});
    EXPECT_EQ(lines, (Lines{"Create New Tool…", "Tool Options…", "Show Script View", "-", "[-- This Document --]",
                            "Tool #1", "-", "Choose Tool Folder…"}));

    // A taken name: Duplicate Name; No opens New Tool again with the name.
    select({a, b, m});
    QString offered;
    QString question;
    QString asked;
    // The answers to all three dialogs are arranged before the menu is used, because the dialogs
    // follow one another inside that one useMenu call.
    answerNewTool(&offered, QStringLiteral("Tool #1"), true);
    answerQuestion(&question, &asked, QMessageBox::No);
    QString reopened;
    auto watchAgain = std::make_shared<bool>(false);
    // Waiting for a non-empty question keeps this watcher off the first New Tool box; it acts only
    // after the Duplicate Name question has been recorded and answered.
    testing::closeWhen(
        frame, [&question] { return !question.isEmpty() && openDialog<CNameDialog>() != nullptr; },
        [&reopened, watchAgain] {
            CNameDialog* dialog = openDialog<CNameDialog>();
            if (dialog == nullptr || *watchAgain) return;
            *watchAgain = true;
            reopened = static_cast<QLineEdit*>(dialogControl(dialog, tool_dialog_id::NameEdit))->text();
            // The box shows and hides the Script View at once.
            static_cast<QCheckBox*>(dialogControl(dialog, tool_dialog_id::ShowScriptView))->click();
            static_cast<QPushButton*>(dialogControl(dialog, dialog_id::Cancel))->click();
        });
    useMenu(Qt::NoModifier, QStringLiteral("Create New Tool…"));
    // The first box offers the next free name, while the reopened one holds the refused name and
    // not a fresh "Tool #2".
    EXPECT_EQ(offered, QStringLiteral("Tool #2"));
    EXPECT_EQ(question, QStringLiteral("Duplicate Name"));
    EXPECT_TRUE(asked.startsWith(QStringLiteral("A custom tool with that name already exists."))) << asked.toStdString();
    EXPECT_EQ(reopened, QStringLiteral("Tool #1"));
    // The second box was cancelled after its check box was clicked, so the Script View stays shown
    // although no tool was made.
    EXPECT_TRUE(isScriptViewShown());
    EXPECT_EQ(toolNames(), std::vector<std::u16string>{u"Tool #1"}) << "cancelled: the list as it was";
}

TEST_F(CustomToolMenuWindowTest, ToolOptionsOpensTheToolsViewWhoseBoxDrivesTheScriptView) {
    createToolOne();
    CScriptView* bar = app->scriptView();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(isScriptViewShown());
    // Each flag starts at the opposite of what is expected below. If the dialog never opens, every
    // one of those checks fails instead of passing by default.
    struct Seen {
        bool opened = false, pagesView = true, boxBefore = true, shownByBox = false, boxAfter = false;
        QString renamedTitle;
    } seen;
    // Set before any control is touched, so that the steps, which end in Cancel, run only once.
    auto done = std::make_shared<bool>(false);
    testing::closeWhen(
        frame, [] { return openDialog<CDocOptions>() != nullptr; },
        [&seen, bar, done] {
            CDocOptions* dialog = openDialog<CDocOptions>();
            if (dialog == nullptr || *done) return;
            *done = true;
            seen.opened = true;
            seen.pagesView = dialog->pagesView();
            auto* box = static_cast<QAbstractButton*>(dialogControl(dialog, doc_options_id::Check));
            seen.boxBefore = box->isChecked();
            box->click();
            seen.shownByBox = isScriptViewShown();
            seen.boxAfter = box->isChecked();
            // Renaming shows in the bar at once; Cancel gives the old title back.
            auto* name = static_cast<QLineEdit*>(dialogControl(dialog, doc_options_id::Name));
            // Selecting the old name first makes the typing replace it; otherwise "Mid" would be
            // added to "Tool #1" and the title would not become "Mid Script".
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("Mid"));
            seen.renamedTitle = bar->windowTitle();
            static_cast<QPushButton*>(dialogControl(dialog, dialog_id::Cancel))->click();
        });
    useMenu(Qt::NoModifier, QStringLiteral("Tool Options…"));
    EXPECT_TRUE(seen.opened);
    EXPECT_FALSE(seen.pagesView) << "Tool Options opens on the Tools view";
    EXPECT_FALSE(seen.boxBefore);
    EXPECT_TRUE(seen.shownByBox);
    EXPECT_TRUE(seen.boxAfter);
    EXPECT_EQ(seen.renamedTitle, QStringLiteral("Mid Script"));
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Tool #1 Script"));
    EXPECT_EQ(toolNames(), std::vector<std::u16string>{u"Tool #1"});
    EXPECT_TRUE(isScriptViewShown()) << "the bar is not part of what Cancel takes back";
}

TEST_F(CustomToolMenuWindowTest, TheChosenToolIsUsedByClickingItsGivensAndTheButtonReusesIt) {
    createToolOne();
    // Drops the points still selected from creating the tool, so that both givens come from the
    // two clicks.
    select({});
    useMenu(Qt::NoModifier, QStringLiteral("Tool #1"));
    EXPECT_EQ(currentToolId(), 16);
    EXPECT_TRUE(app->toolbox()->buttonOfSlot(kCustomToolSlot)->isChecked());
    // The two clicks fall on empty places and supply the two points, from which the tool builds
    // one more midpoint.
    const int before = midpoints();
    clickAt(QPoint(400, 80));
    clickAt(QPoint(500, 160));
    EXPECT_EQ(midpoints(), before + 1);

    // The menu checks the tool in use; a click on the button takes it again.
    useMenu(Qt::NoModifier, {});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Tool #1"), lines.end());
    // Leaves the custom tool first, so that the click has something to change. The last useMenu
    // left choice empty, so if this click opened the menu instead, the hook would dismiss it and
    // the check for 16 would fail.
    selectDefaultTool();
    EXPECT_NE(currentToolId(), 16);
    QTest::mouseClick(app->toolbox()->buttonOfSlot(kCustomToolSlot), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(currentToolId(), 16);

    // Shift and an arrow cycling onto the button take the tool again too.
    QTest::mouseClick(app->toolbox()->buttonOfSlot(kCustomToolSlot - 1), Qt::LeftButton);
    EXPECT_EQ(currentToolId(), 12);
    // The key events go to the view, where Shift and an arrow step through the toolbox.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(currentToolId(), 16);
    EXPECT_EQ(currentCustomTool(), sketch->document->tools[0].sketch);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(currentToolId(), 1) << "past the last button: the first";
}

// Held on the Custom Tool button, moved onto a tool in the menu it opens and
// let go there, the press chooses that tool however the window system
// reports it: with the button down over the menu (X11); with no button once
// the pointer was handed to the menu (a Wayland compositor: the menu took the
// release for the end of a press it never saw and stayed open); or with the
// moves and the release given to the pressed button. Let go where it was
// pressed, the menu stays open and a click on the tool chooses it.
TEST_F(CustomToolMenuWindowTest, AHeldPressLetGoOverAToolChoosesIt) {
    createToolOne();
    select({});
    ToolboxButton* button = app->toolbox()->buttonOfSlot(kCustomToolSlot);
    // The middle of the button, used for the press, for the distance check and for the release
    // that does not move.
    const QPoint pressed(button->width() / 2, button->height() / 2);
    enum class Delivery {
        ButtonDownOverTheMenu,
        NoButtonOverTheMenu,
        ToThePressedButton,
        ClickAfterwards
    };
    struct Case {
        const char* what;
        Delivery delivery;
    };
    for (const Case& c :
         {Case{"the button down over the menu", Delivery::ButtonDownOverTheMenu},
          Case{"no button reported over the menu", Delivery::NoButtonOverTheMenu},
          Case{"moves and release given to the pressed button", Delivery::ToThePressedButton},
          Case{"let go unmoved, then a click on the tool", Delivery::ClickAfterwards}}) {
        SCOPED_TRACE(c.what);
        // Every round starts from the default tool, so a 16 at its end comes from this round's
        // choice and not from the one before.
        selectDefaultTool();
        ASSERT_NE(currentToolId(), 16);
        bool shown = false;
        bool openAfterRelease = false;
        // Replaces the fixture's recording hook with one that runs the real menu, since the way
        // events reach it is what is checked here. It refers to this round's local variables; the
        // next round sets a new one and TearDown clears the last.
        customToolPopupHooks().execMenu = [&](QMenu* menu, QPoint at) -> QAction* {
            // menu->exec does not return until the menu closes, so the pointer's actions are
            // queued first; the zero timer fires inside the menu's own event loop. With menu as
            // its context, it cannot fire after the menu is destroyed.
            QTimer::singleShot(0, menu, [&, menu] {
                shown = true;
                QAction* tool = testing::findMenuItem(menu, QStringLiteral("Tool #1"));
                QWindow* popup = menu->windowHandle();
                // A widget has no window handle before its native window exists. The menu is
                // closed here because otherwise exec would not return.
                if (tool == nullptr || popup == nullptr) {
                    ADD_FAILURE() << "no Tool #1 in a shown menu";
                    menu->close();
                    return;
                }
                const QPoint item = menu->actionGeometry(tool).center();
                const QPoint global = menu->mapToGlobal(item);
                // The item must lie farther from the press point than the drag distance. Otherwise
                // the deliveries that move the pointer could not be told from a press let go where
                // it began.
                EXPECT_GT((global - button->mapToGlobal(pressed)).manhattanLength(),
                          QApplication::startDragDistance());
                switch (c.delivery) {
                    case Delivery::ButtonDownOverTheMenu:
                        QTest::mouseMove(popup, item - QPoint(4, 2));
                        QTest::mouseMove(popup, item);
                        QTest::mouseRelease(popup, Qt::LeftButton, {}, item);
                        break;
                    case Delivery::NoButtonOverTheMenu:
                        // QTest keeps its own record of the buttons held and puts it into the
                        // moves it sends. Clearing it makes the moves report no button, although
                        // the press was never released.
                        QTestPrivate::qtestMouseButtons = Qt::NoButton;
                        QTest::mouseMove(popup, item - QPoint(4, 2));
                        QTest::mouseMove(popup, item);
                        QTest::mouseRelease(popup, Qt::LeftButton, {}, item);
                        break;
                    case Delivery::ToThePressedButton:
                        // The pressed button gets the events although the pointer is over the
                        // menu, so the places are turned into the button's coordinates and lie
                        // away from where it was pressed.
                        QTest::mouseMove(button, button->mapFromGlobal(global - QPoint(4, 2)));
                        QTest::mouseMove(button, button->mapFromGlobal(global));
                        QTest::mouseRelease(button, Qt::LeftButton, {},
                                            button->mapFromGlobal(global));
                        break;
                    case Delivery::ClickAfterwards:
                        QTest::mouseRelease(button, Qt::LeftButton, {}, pressed);
                        QApplication::processEvents();
                        // Read between the release and the click, as the click closes the menu;
                        // the check itself waits until the menu is done.
                        openAfterRelease = menu->isVisible();
                        QTest::mouseClick(popup, Qt::LeftButton, {}, item);
                        break;
                }
                QApplication::processEvents();
                // Nothing chosen: the test fails rather than waits.
                if (menu->isVisible())
                    menu->close();
            });
            // Gives the hook's caller what a real menu gives: the chosen action, or null if the
            // menu was closed without one.
            return menu->exec(at);
        };
        // A simulated press does not move the system cursor, so it is placed on the button as well
        // and agrees with the press.
        QCursor::setPos(button->mapToGlobal(pressed));
        QTest::mousePress(button, Qt::LeftButton, {}, pressed);
        // Both conditions are needed: before the menu opens there is no popup either, and once
        // shown is set the menu may still be open. The limit of ten seconds ends a round whose
        // menu never appears.
        testing::spinEventLoopUntil(
            [&] { return shown && QApplication::activePopupWidget() == nullptr; }, 10000);
        // Clears a button QTest may still count as held, so that the next round begins with none
        // down.
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        ASSERT_TRUE(shown) << "the held press opened the menu";
        if (c.delivery == Delivery::ClickAfterwards) {
            EXPECT_TRUE(openAfterRelease) << "the menu stays open";
        }
        EXPECT_EQ(currentToolId(), 16);
        EXPECT_EQ(currentCustomTool(), sketch->document->tools[0].sketch);
    }
}

TEST_F(CustomToolMenuWindowTest, AltAppliesToTheSelectionAndShiftOffersForgetToolFolder) {
    createToolOne();
    // Two points match the tool's two givens, so with Alt the choice itself builds the midpoint
    // and no clicks follow.
    select({p, q});
    const int before = midpoints();
    useMenu(Qt::AltModifier, QStringLiteral("Tool #1"));
    EXPECT_EQ(lines, (Lines{"Create New Tool…", "[Tool Options…]", "[Show Script View]", "-", "[-- This Document --]",
                            "Tool #1", "-", "Choose Tool Folder…"}))
        << "with Alt the document's own tools do not count as available";
    EXPECT_EQ(midpoints(), before + 1);

    // One point more than the tool has givens; the item is then expected as "[Tool #1]", the form
    // shown() gives a grayed item.
    select({p, q, a});
    useMenu(Qt::AltModifier, {});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[Tool #1]"), lines.end()) << "three points do not fit";

    useMenu(Qt::ShiftModifier, {});
    // With Shift the last item changes from Choose Tool Folder to Forget Tool Folder.
    EXPECT_EQ(lines.back(), "Forget Tool Folder");
    // Shift while choosing the tool shows the Script View too.
    useMenu(Qt::ShiftModifier, QStringLiteral("Tool #1"));
    EXPECT_TRUE(isScriptViewShown());
    EXPECT_EQ(currentToolId(), 16);
}

TEST_F(CustomToolMenuWindowTest, AToolAssumingAnAbsentLabelTellsWhichObjectIsMissing) {
    // "Midpoint": the midpoint of a selected point and an assumed point A.
    Sketch* tool = newSketch(nullptr);
    {
        CurrentSketchScope scope(tool);
        GObj* assumed = testing::freePointInSketch(0, 0);
        GObj* chosen = testing::freePointInSketch(10, 0);
        // The midpoint needs a segment to stand on, so the tool holds four objects: two givens,
        // the side and its midpoint.
        GObj* side = testing::constructInSketch(constraint::Segment, {assumed, chosen});
        const std::vector<GObj*> objects = {assumed, chosen, side,
                                            testing::constructInSketch(constraint::Midpoint, {side})};
        const std::vector<ToolGivenGenus> givens = {{assumed, genus::Point}, {chosen, genus::Point}};
        // The arrays hold the objects in building order, parents before what is made from them,
        // and name the two points as givens.
        ASSERT_EQ(installToolArrays(tool, objects, givens), 0);
        setUserLabel(assumed, u"A", false);
        // Turns the first given into one found by its label A rather than taken from the
        // selection, so only one selected point is needed.
        setAssumedGiven(assumed, true);
    }
    setSketchName(u"Midpoint", tool);
    ASSERT_EQ(insertPage(tool, sketch->document, kToolList, nullptr), 0);

    auto text = std::make_shared<QString>();
    auto shownMarkup = std::make_shared<std::u16string>();
    testing::closeWhen(
        frame, [] { return openDialog<CMissingGivens>() != nullptr; },
        [=] {
            CMissingGivens* dialog = openDialog<CMissingGivens>();
            // The recorded text doubles as the mark that the message was answered: it is empty
            // until then.
            if (dialog == nullptr || !text->isEmpty()) return;
            *text = dialog->messageText();
            const MfsNode* shown = dialog->messageButton()->text();
            // Measured with a null buffer first, then written, as with the plain text of the
            // script rows.
            std::u16string markup(writeMfsMarkup(shown, nullptr, nullptr), u'\0');
            writeMfsMarkup(shown, markup.data(), nullptr);
            *shownMarkup = markup;
            static_cast<QPushButton*>(dialogControl(dialog, dialog_id::Ok))->click();
        });
    QString alertCaption;
    QString alertText;
    // Arranged although no alert should come. If one does, it is recorded and closed, and the test
    // fails on its text instead of hanging on an open dialog.
    answerMessage(&alertCaption, &alertText);
    // The one point fills the given that is chosen by selection, which leaves A as the only thing
    // that can fail to be found.
    select({q});
    const int before = midpoints();
    useMenu(Qt::AltModifier, QStringLiteral("Midpoint"));
    EXPECT_TRUE(text->startsWith(QStringLiteral(
        "The “Midpoint” command assumes your sketch includes a point labeled A, but this object is not present "
        "in your sketch.")))
        << text->toStdString();
    EXPECT_NE(shownMarkup->find(u"R1G1L81<T1xA>"), std::u16string::npos)
        << "the label is drawn in its colour: " << QString::fromStdU16String(*shownMarkup).toStdString();
    EXPECT_TRUE(alertText.isEmpty()) << "no alert follows the message: " << alertText.toStdString();
    // Nothing is built when the assumed object cannot be found.
    EXPECT_EQ(midpoints(), before);
}

// A document of `tools` tools of two given points each, saved at `path`.
void writeToolDocument(const QString& path, int tools) {
    // The document is built in memory, saved and freed, so the tests see it only through its file.
    // It gets an ordinary page besides its tools, so with tools = 0 it is still a document, only
    // one without tools.
    DocumentRecord* document = nullptr;
    Sketch* page = nullptr;
    ASSERT_EQ(newDocument(&document, nullptr), 0);
    ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
    for (int i = 0; i < tools; ++i) {
        Sketch* tool = newSketch(nullptr);
        {
            CurrentSketchScope scope(tool);
            std::vector<GObj*> objects = {testing::freePointInSketch(0, 0), testing::freePointInSketch(10, 0)};
            objects.push_back(testing::constructInSketch(constraint::Segment, {objects[0], objects[1]}));
            const std::vector<ToolGivenGenus> givens = {{objects[0], genus::Point}, {objects[1], genus::Point}};
            ASSERT_EQ(installToolArrays(tool, objects, givens), 0);
            // The number is one character counted up from '1': i = 0 gives "Side 1" and i = 1
            // gives "Side 2". That holds for at most nine tools.
            const std::u16string name = u"Side " + std::u16string(1, static_cast<char16_t>(u'1' + i));
            setSketchName(name.c_str(), tool);
        }
        ASSERT_EQ(insertPage(tool, document, kToolList, nullptr), 0);
    }
    EXPECT_EQ(saveDocumentToPath(document, path.toStdU16String(), kSaveFormatCurrent), 0);
    freeDocument(document);
}

TEST_F(CustomToolMenuWindowTest, ChooseToolFolderScansItAndForgetToolFolderLetsItGo) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // One document with two tools and one with none. The second must neither enter the count in
    // the summary nor get a submenu.
    writeToolDocument(folder.filePath(QStringLiteral("a.vqd")), 2);
    writeToolDocument(folder.filePath(QStringLiteral("b.vqd")), 0);
    // The picker: the folder, without the example tools.
    auto picked = std::make_shared<bool>(false);
    testing::closeWhen(
        frame, [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [picked, path = folder.path()] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || *picked) return;
            *picked = true;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose Tool Folder"));
            if (auto* box = dialog->findChild<QCheckBox*>()) box->setChecked(false);
            dialog->setDirectory(path);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
        });
    useMenu(Qt::NoModifier, QStringLiteral("Choose Tool Folder…"));
    // Without a picked folder no scan would follow, and the wait for its summary below would have
    // nothing to wait for.
    ASSERT_TRUE(*picked);
    EXPECT_EQ(QString::fromUtf8(globalPreferences().toolFolder.data()), folder.path());

    // The scan runs at idle time and then says what it found.
    QString caption;
    QString summary;
    answerMessage(&caption, &summary);
    // Each turn runs the tasks that are due, the scan among them. The loop ends when the message
    // has been answered and summary is filled.
    testing::spinEventLoopUntil([&] {
        runDueTasks();
        return !summary.isEmpty();
    });
    EXPECT_EQ(caption, QStringLiteral("New Tool Folder"));
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Your Tool Folder contains a document with 2 custom tools")))
        << summary.toStdString();
    useMenu(Qt::NoModifier, {});
    // The folder's document appears as a submenu named after its file without the extension, and
    // the document with no tools does not appear.
    EXPECT_EQ(lines, (Lines{"Create New Tool…", "Tool Options…", "Show Script View", "-", "[-- Tool Folder --]",
                            "> a", "  Side 1", "  Side 2", "-", "Choose Tool Folder…"}));

    // A folder tool chosen, then the folder forgotten: the tool goes with it.
    useMenu(Qt::NoModifier, QStringLiteral("Side 2"));
    EXPECT_EQ(currentToolId(), 16);
    // The loop below waits for a non-empty summary, so the text of the first scan would end it at
    // once. The answer is arranged again because each one serves a single message.
    summary.clear();
    answerMessage(&caption, &summary);
    useMenu(Qt::ShiftModifier, QStringLiteral("Forget Tool Folder"));
    testing::spinEventLoopUntil([&] {
        runDueTasks();
        return !summary.isEmpty();
    });
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Your Tool Folder currently contains no Trellion documents")))
        << summary.toStdString();
    EXPECT_EQ(globalPreferences().toolFolder[0], '\0');
    // Forgetting the folder also takes away the tool in use that came from it, and the menu is
    // back to its state without tools.
    EXPECT_NE(currentToolId(), 16);
    useMenu(Qt::NoModifier, {});
    EXPECT_EQ(lines, (Lines{"Create New Tool…", "[Tool Options…]", "[Show Script View]", "-", "Choose Tool Folder…"}));
}

}  // namespace
}  // namespace trellion
