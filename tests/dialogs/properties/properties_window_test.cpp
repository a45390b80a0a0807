// The Properties sheet through the program's window: opened by the
// Properties item on the selected object, with the pages that apply to it;
// a click on another object in the sketch switches the sheet (Shift keeps
// the page); Cancel gives back what was applied live; the item reopens on
// the page last shown; each stored change is one undo step.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "actions/actions_state.h"
#include "actions/markers/angle_marker_kind.h"
#include "commands/undo/undo_redo_command.h"
#include "compute/calculations/expression_object.h"
#include "compute/calculations/picture_function.h"
#include "compute/expressions/expression_owner.h"
#include "compute/parameters/parameters.h"
#include "compute/tables/table_data.h"
#include "core/memory/list_arena.h"
#include "core/alerts/status_prompt.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/controls/mfs_object_window.h"
#include "dialogs/properties/object_pages.h"
#include "dialogs/properties/prop_dlg.h"
#include "dialogs/properties/property_records.h"
#include "dialogs/framework/vqd_prop_page.h"
#include "../dialog_layout_check.h"
#include "../dialogs_program_test.h"
#include "draw/text/font_list.h"
#include "interact/interact_services.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/creation/create_gobj.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/path_markers/path_marker_geometry.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "../property_sheet_support.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell_test_support.h"
#include "support/fixed_font_source.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// Reads the tab bar rather than the page, so it gives the text a user sees; the tests compare it
// with page names such as "Label".
QString currentTab(CPropDlg* sheet) {
    return sheet->tabBar()->tabText(sheet->tabBar()->currentIndex());
}

// Both constants are the ids that press() takes. kOk is also compared with the code
// QDialog::finished reports, which is 1 for an accepted dialog; kCancel is used as a button id
// alone, since a rejected QDialog reports 0.
constexpr int kOk = 1;
constexpr int kCancel = 2;

// Each test gets a new active document. A test arms whenSheet with a callback first and only then
// opens the sheet, because the opening call returns once the callback has closed the sheet. Values
// are collected inside the callback and checked after the opening call.
class PropertiesWindowTest : public testing::DialogsProgramTest {
  protected:
    // The view and sketch pointers are stored after the assertion, so a document without a view
    // ends the setup before any test body can use them.
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.view, nullptr);
        view = placed.view;
        sketch = placed.sketch;
    }
    // The scope names the sketch to build in, since freePointInSketch takes coordinates alone. The
    // label is set at once because the titles and menu texts that the tests expect are built from
    // it.
    GObj* point(double x, double y, const char16_t* label) {
        CurrentSketchScope scope(sketch);
        GObj* made = testing::freePointInSketch(x, y);
        setUserLabel(made, label, false);
        return made;
    }
    // Clears the selection first, so that obj is the one object the Properties item acts on,
    // whatever an earlier step left selected.
    void selectOnly(GObj* obj) {
        CurrentSketchScope scope(sketch);
        deselectAll();
        selectGObj(obj);
    }
    // The Properties item of the menu bar, on what is selected.
    void chooseProperties() {
        QAction* item = menuBarItem(QStringLiteral("Pr&operties…\tAlt+?"));
        // An assertion here leaves this helper but not the test that called it. The test then runs
        // on with its callback still armed and its variables at their starting values, so those
        // starting values are chosen to differ from what is expected.
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
    }
    // What the engine opens (a double click, a balloon, a Script View row).
    void openFromEngine(GObj* obj, int row) {
        // The selection plays no part here: the object is passed directly, and row picks the page
        // to open on, 0 for Object, 1 for Label and 5 for Value. The scope stays in force for the
        // whole time the sheet runs, because openProperties returns after the sheet closes.
        CurrentSketchScope scope(sketch);
        interactServices().openProperties(obj, row);
    }
    // The centre of the object's screen box, in viewport coordinates. Half the width is added to
    // the left edge and the window's own origin is taken off: a box from 210 to 220 in a window
    // starting at 10 gives 210 + 5 - 10 = 205.
    QPoint at(const GObj* obj) const {
        return QPoint(obj->screenBox.left + (obj->screenBox.right - obj->screenBox.left) / 2 - sketch->window.left,
                      obj->screenBox.top + (obj->screenBox.bottom - obj->screenBox.top) / 2 - sketch->window.top);
    }
    // The pointer is moved onto the object before the press, as a real hand would do, so the hover
    // handling has run by then. Pending events are processed at the end so the caller can read the
    // switched sheet on its next line.
    void clickInSketch(const GObj* obj, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseMove(view->viewport(), at(obj));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, at(obj));
        QApplication::processEvents();
    }

    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
};

// The item must name the object by kind and label in the title. A free point has just two pages;
// further ones such as Opacity or Value belong to interiors and values.
TEST_F(PropertiesWindowTest, ThePropertiesItemOpensTheSelectedObjectsPages) {
    GObj* a = point(200, 200, u"A");
    selectOnly(a);
    QString title;
    QStringList tabs;
    whenSheet(frame, [&](CPropDlg* sheet) {
        title = sheet->windowTitle();
        tabs = tabTexts(sheet);
        press(sheet, kCancel);
    });
    chooseProperties();
    EXPECT_EQ(title, "Properties of Point A");
    EXPECT_EQ(tabs, (QStringList{"Object", "Label"}));
}

// The sketch's context menu on an object offers Properties, which opens the
// sheet on that object.
TEST_F(PropertiesWindowTest, TheContextMenusPropertiesItemOpensTheSheet) {
    GObj* a = point(200, 200, u"A");
    QString offered;
    // Armed before the right click, because the popup menu is up while that click is still being
    // handled. The first function tells when a popup menu is there, the second then works on it.
    testing::closeWhen(
        frame, [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
        [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            // The item is matched by the start of its text, so whatever follows the name does not
            // matter. Making it the active action and pressing Return chooses it through the menu,
            // which also closes the menu.
            for (QAction* action : menu->actions()) {
                if (!action->text().startsWith(QStringLiteral("Pr&operties"))) continue;
                offered = action->text();
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
            // Reached when no item matched: closing the menu lets the test go on to fail on the
            // empty text instead of waiting in an open popup.
            menu->close();
        });
    QString title;
    // The sheet's callback also has to be ready before the right click, since choosing the menu
    // item opens the sheet from within it.
    whenSheet(frame, [&](CPropDlg* sheet) {
        title = sheet->windowTitle();
        press(sheet, kCancel);
    });
    QTest::mouseMove(view->viewport(), at(a));
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at(a));
    QApplication::processEvents();
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_EQ(title, "Properties of Point A");
}

// A double click with the Text tool opens the sheet on the Label page of an
// object that was there before: its Hidden box is offered and hiding it is
// one undo step.
TEST_F(PropertiesWindowTest, ATextToolDoubleClickOpensTheLabelPageOfAnExistingObject) {
    GObj* a = point(200, 200, u"A");
    VQDToolBar* toolbox = app->toolbox();
    ToolboxButton* textTool = nullptr;
    // Walks the toolbox slots until a button carrying the Text tool turns up. A slot may have no
    // button, hence the null check; if none matches, textTool stays null and the assertion below
    // stops the test.
    for (int slot = 0; slot < 16 && textTool == nullptr; ++slot) {
        ToolboxButton* button = toolbox->buttonOfSlot(slot);
        textTool = button != nullptr && button->tool() == tool::Text ? button : nullptr;
    }
    ASSERT_NE(textTool, nullptr);
    QTest::mouseClick(textTool, Qt::LeftButton);
    ASSERT_EQ(currentToolId(), tool::Text);
    QString page;
    bool hiddenOffered = false;
    whenSheet(frame, [&](CPropDlg* sheet) {
        page = currentTab(sheet);
        // Page 0 is the Object page, which can be asked for its controls while Label is the page
        // in front. The box is read before the tab changes, so its state is the one the sheet
        // opened with.
        QWidget* hidden = dialogControl(sheet->page(0), 1066);
        hiddenOffered = hidden->isEnabled();
        clickTab(sheet, "Object");
        clickBox(sheet->activePage(), 1066);
        press(sheet, kOk);
    });
    QWidget* viewport = view->viewport();
    QTest::mouseMove(viewport, at(a));
    // The double click goes to the top-level window with the position mapped into it, so the
    // window itself finds the widget under the pointer, as it does for a real mouse.
    QTest::mouseDClick(viewport->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       viewport->mapTo(viewport->window(), at(a)));
    QApplication::processEvents();
    EXPECT_EQ(page, "Label");
    EXPECT_TRUE(hiddenOffered);
    EXPECT_EQ(a->hidden, kHiddenByUser);
    CurrentSketchScope scope(sketch);
    // An argument of 0 undoes and 1 redoes, on the current sketch, which is why the scope is
    // opened just before.
    OnUndoRedo(0);
    EXPECT_EQ(a->hidden, kShown) << "hiding it is one undo step";
}

// Leaving the first page and coming back keeps the sheet's size and its
// whole tab bar, and a click on OK, where the window takes it, closes the
// sheet with OK.
TEST_F(PropertiesWindowTest, TheSheetKeepsItsSizeAndItsButtonsTakeClicks) {
    GObj* a = point(200, 200, u"A");
    selectOnly(a);
    QSize opened, back;
    QStringList faults;
    bool okTakesClicks = false;
    bool cancelTakesClicks = false;
    int result = -1;
    whenSheet(frame, [&](CPropDlg* sheet) {
        // The result starts at -1, so a sheet that never finished can be told from one that was
        // cancelled, which reports 0, and from one closed with OK, which reports 1.
        QObject::connect(sheet, &QDialog::finished, [&result](int r) { result = r; });
        opened = sheet->size();
        clickTab(sheet, "Label");
        clickTab(sheet, "Object");
        back = sheet->size();
        faults = testing::layoutFaults(sheet);
        okTakesClicks = testing::buttonTakesClicks(sheet, QStringLiteral("OK"));
        cancelTakesClicks = testing::buttonTakesClicks(sheet, QStringLiteral("Cancel"));
        QWidget* ok = testing::dialogButton(sheet, QStringLiteral("OK"));
        ASSERT_NE(ok, nullptr);
        // The centre of OK is mapped into the sheet and clicked through its window rather than
        // sent to the button. A widget lying over the button would take the click, and the result
        // would show it.
        QTest::mouseClick(sheet->windowHandle(), Qt::LeftButton, {}, ok->mapTo(sheet, ok->rect().center()));
        // If the click did not close the sheet, Cancel does, so the test ends with a result other
        // than kOk instead of hanging.
        if (sheet->isVisible()) press(sheet, kCancel);
    });
    chooseProperties();
    EXPECT_EQ(back, opened);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(okTakesClicks);
    EXPECT_TRUE(cancelTakesClicks);
    EXPECT_EQ(result, kOk) << "the click on OK reached it";
}

// The Object page describes every kind of object.
TEST_F(PropertiesWindowTest, TheObjectPageDescribesTheObject) {
    GObj* a = point(100, 100, u"A");
    GObj* b = point(200, 120, u"B");
    GObj* segment = nullptr;
    GObj* circle = nullptr;
    {
        CurrentSketchScope scope(sketch);
        segment = testing::constructInSketch(constraint::Segment, {a, b});
        circle = testing::constructInSketch(constraint::CircleFromTwoPoints, {a, b});
    }
    // A free point, a straight object and a circle stand for the kinds. Each gets a sheet of its
    // own, and the kind number is printed when its description is blank.
    for (GObj* obj : {a, segment, circle}) {
        selectOnly(obj);
        QString description;
        whenSheet(frame, [&](CPropDlg* sheet) {
            // The sheet opens on the page shown last in this run of the program.
            clickTab(sheet, "Object");
            auto* page = dynamic_cast<PropObjectPage*>(sheet->activePage());
            // The sheet is closed before the assertion, because a failed assertion merely leaves
            // the callback and would keep the sheet running.
            if (page == nullptr) press(sheet, kCancel);
            ASSERT_NE(page, nullptr);
            CMFSGObjWnd* text = page->description();
            ASSERT_NE(text, nullptr);
            MfsWriteOptions options;
            // The writer is called twice: with no output buffer it returns the size needed, which
            // sizes the string, and the second call fills it.
            std::string plain(writeMfsPlainText(text->text(), nullptr, &options), '\0');
            writeMfsPlainText(text->text(), plain.data(), &options);
            description = QString::fromStdString(plain);
            press(sheet, kCancel);
        });
        chooseProperties();
        EXPECT_FALSE(description.trimmed().isEmpty()) << "kind " << obj->kind;
    }
}

// A label typed on the Label page is one undo step, and Redo brings it back.
TEST_F(PropertiesWindowTest, ALabelTypedOnTheLabelPageIsOneUndoStep) {
    GObj* a = point(200, 200, u"A");
    selectOnly(a);
    whenSheet(frame, [&](CPropDlg* sheet) {
        clickTab(sheet, "Label");
        // 1064 is the label field on the Label page. Nothing is stored while typing; the label is
        // read from the object after OK has closed the sheet.
        typeInto(sheet->activePage(), 1064, QStringLiteral("Q"));
        press(sheet, kOk);
    });
    chooseProperties();
    EXPECT_EQ(std::u16string(labelText(a->label)), u"Q");
    CurrentSketchScope scope(sketch);
    OnUndoRedo(0);
    EXPECT_EQ(std::u16string(labelText(a->label)), u"A");
    OnUndoRedo(1);
    EXPECT_EQ(std::u16string(labelText(a->label)), u"Q");
}

// A dialog running when the sheet opens takes no input until the sheet
// closes.
TEST_F(PropertiesWindowTest, ADialogBelowTheSheetIsDisabledWhileItRuns) {
    GObj* a = point(200, 200, u"A");
    QDialog below(frame);
    // Both flags start at the opposite of what is expected, so a callback that never runs fails
    // the test instead of passing it unnoticed.
    bool enabledWhileSheet = true;
    bool enabledAfter = false;
    // A zero timer fires once the event loop of below.exec() is turning, so the dialog is really
    // running when the sheet opens over it. The lambda ends with reject(), without which exec()
    // would never return.
    QTimer::singleShot(0, &below, [&] {
        whenSheet(&below, [&](CPropDlg* sheet) {
            enabledWhileSheet = below.isEnabled();
            press(sheet, kCancel);
        });
        openFromEngine(a, 0);
        enabledAfter = below.isEnabled();
        below.reject();
    });
    below.exec();
    EXPECT_FALSE(enabledWhileSheet);
    EXPECT_TRUE(enabledAfter);
}

// The Label item on one object shows the label it has and opens the sheet
// on its Label page.
TEST_F(PropertiesWindowTest, TheLabelItemOnOneObjectOpensItsLabelPage) {
    GObj* a = point(200, 200, u"A");
    {
        CurrentSketchScope scope(sketch);
        // The label is hidden to begin with, so finding it shown while the sheet is open proves
        // that the menu item showed it.
        showObjectLabel(a, false, nullptr, false);
    }
    selectOnly(a);
    QAction* item = testing::menuItemStartingWith(frame, QStringLiteral("&Label"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    QString page;
    bool shownWhileOpen = false;
    whenSheet(frame, [&](CPropDlg* sheet) {
        page = currentTab(sheet);
        // Read before Cancel is pressed, so the check concerns the state under the open sheet and
        // does not depend on what Cancel leaves behind.
        shownWhileOpen = isObjectLabelShown(a);
        press(sheet, kCancel);
    });
    item->trigger();
    EXPECT_EQ(page, "Label");
    EXPECT_TRUE(shownWhileOpen);
}

// The title shortens in two steps. "Properties of Point " is 20 characters, so a label of 30 would
// make 50 and the kind is dropped; "Properties of " with that label makes 44, which fits. With a
// label of 40 even that form has 54, so the label stands alone.
TEST_F(PropertiesWindowTest, LongNamesFallBackToTheLabelAndThenToTheLabelAlone) {
    struct Case {
        std::u16string label;
        QString title;
    };
    const std::u16string thirty(30, u'x');
    const std::u16string forty(40, u'y');
    // Digits in square brackets turn into Unicode subscript digits, so m[12]' becomes m, two small
    // digits and the prime. A bracketed letter as in a[n] stays as typed.
    const Case cases[] = {
        {u"A", "Properties of Point A"},
        // A subscript reads as the sketch draws it.
        {u"L[1]", QString::fromUtf16(u"Properties of Point L\u2081")},
        {u"m[12]'", QString::fromUtf16(u"Properties of Point m\u2081\u2082'")},
        {u"a[n]", "Properties of Point a[n]"},
        {thirty, "Properties of " + QString::fromStdU16String(thirty)},
        {forty, QString::fromStdU16String(forty)},
    };
    GObj* p = point(100, 100, u"P");
    CurrentSketchScope scope(sketch);
    // The title is asked for directly, without opening a sheet, and the same point is relabelled
    // for each case.
    for (const Case& c : cases) {
        setUserLabel(p, c.label, false);
        EXPECT_EQ(propertiesSheetTitle(p), c.title);
    }
}

// Follows one sheet through two switches. A plain click on B goes to the Object page although
// Label was in front, and a click with Shift on A stays on Label. Each switch first stores what
// was edited, so the final Cancel no longer reaches the label Q typed at the start.
TEST_F(PropertiesWindowTest, AClickOnAnotherObjectSwitchesAndShiftKeepsThePage) {
    GObj* a = point(150, 150, u"A");
    GObj* b = point(350, 250, u"B");
    selectOnly(a);
    QStringList titles;
    QStringList pages;
    QString hint;
    QString described;
    whenSheet(frame, [&](CPropDlg* sheet) {
        clickTab(sheet, "Label");
        // A new label on A, stored when the sheet switches away from it.
        auto* field = qobject_cast<QLineEdit*>(dialogControl(sheet->activePage(), 1064));
        field->setText("Q");
        // The pointer rests on B without a press, because the status prompt checked below is a
        // hint for hovering and has to be read before the click switches the sheet.
        QTest::mouseMove(view->viewport(), at(b));
        QApplication::processEvents();
        const char16_t* prompt = nullptr;
        getStatusPrompt(&prompt);
        // The prompt may be null, which becomes an empty string. The text is copied at once, so
        // later changes of the prompt do not affect the check.
        hint = prompt != nullptr ? QString::fromUtf16(prompt) : QString();
        clickInSketch(b);
        titles << sheet->windowTitle();
        pages << currentTab(sheet);
        // The Object page stays and now describes B.
        if (auto* page = dynamic_cast<PropObjectPage*>(sheet->activePage()); page != nullptr && page->description()) {
            MfsWriteOptions options;
            const MfsNode* text = page->description()->text();
            std::string plain(writeMfsPlainText(text, nullptr, &options), '\0');
            writeMfsPlainText(text, plain.data(), &options);
            described = QString::fromStdString(plain);
        }
        // Label is brought to the front again because the plain click left the sheet on Object.
        // Without this, keeping the page and going to Object would look the same.
        clickTab(sheet, "Label");
        clickInSketch(a, Qt::ShiftModifier);
        titles << sheet->windowTitle();
        pages << currentTab(sheet);
        press(sheet, kCancel);
    });
    chooseProperties();
    EXPECT_EQ(hint, QString::fromUtf8("Click to view this object’s properties"));
    EXPECT_EQ(titles, (QStringList{"Properties of Point B", "Properties of Point Q"}));
    EXPECT_EQ(pages, (QStringList{"Object", "Label"}));
    EXPECT_TRUE(described.startsWith(QStringLiteral("Point B "))) << described.toStdString();
    CurrentSketchScope scope(sketch);
    // The second title already reads "Point Q" while the sheet is open; this checks that the
    // stored label is still there once Cancel has closed it.
    EXPECT_EQ(getObjectLabel(a, 0), u"Q") << "the edits stored by a switch survive Cancel";
}

// From a value's Value page a click with Shift on another value keeps the
// Value page; a plain click shows the Object page.
TEST_F(PropertiesWindowTest, ShiftKeepsTheValuePageWhenTheNextObjectHasOne) {
    GObj* first = nullptr;
    GObj* second = nullptr;
    {
        CurrentSketchScope scope(sketch);
        first = newParameterFromValue(1.0);
        second = newParameterFromValue(2.0);
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // repaint() draws at once rather than at some later event, so the sketch has been drawn before
    // at() reads the screen boxes of the two new parameters for the clicks.
    view->viewport()->repaint();
    QApplication::processEvents();
    QStringList pages;
    QList<GObj*> objects;
    whenSheet(frame, [&](CPropDlg* sheet) {
        pages << currentTab(sheet);
        clickInSketch(second, Qt::ShiftModifier);
        pages << currentTab(sheet);
        // Asked while the sheet is still open, since this is the object the sheet shows at that
        // moment.
        objects << propertiesObject();
        clickInSketch(first);
        pages << currentTab(sheet);
        objects << propertiesObject();
        press(sheet, kCancel);
    });
    // Row 5 is the Value page, so the first entry of the list is "Value" before any click. The
    // plain click back on the first parameter gives "Object" even though that parameter has a
    // Value page too.
    openFromEngine(first, 5);
    EXPECT_EQ(pages, (QStringList{"Value", "Value", "Object"}));
    EXPECT_EQ(objects, (QList<GObj*>{second, first}));
}

// Two things that change while the sheet is open have to be undone by Cancel: the opacity that the
// slider applies live, and the temporary showing of a hidden object that the sheet was opened on.
TEST_F(PropertiesWindowTest, CancelGivesBackTheOpacityAndTheHiddenState) {
    GObj* p1 = point(100, 100, u"P");
    GObj* p2 = point(300, 100, u"R");
    GObj* p3 = point(200, 300, u"S");
    GObj* interior = nullptr;
    {
        CurrentSketchScope scope(sketch);
        interior = testing::constructInSketch(constraint::PolygonFromPoints, {p1, p2, p3});
    }
    ASSERT_NE(interior, nullptr);
    const float opacity = interior->opacity;
    selectOnly(interior);
    QStringList tabs;
    float live = -1;
    float lowest = -1;
    whenSheet(frame, [&](CPropDlg* sheet) {
        tabs = tabTexts(sheet);
        clickTab(sheet, "Opacity");
        auto* slider = qobject_cast<QSlider*>(dialogControl(sheet->activePage(), 1286));
        // The slider counts in percent, so 30 gives an opacity of 0.3. The value is read from the
        // object straight away, before any button is pressed.
        slider->setValue(30);
        live = interior->opacity;
        // An interior without a frame would vanish at 0, so the position is accepted but the
        // opacity is held at 0.1.
        slider->setValue(0);
        lowest = interior->opacity;
        press(sheet, kCancel);
    });
    chooseProperties();
    EXPECT_TRUE(tabs.contains("Opacity"));
    EXPECT_FLOAT_EQ(live, 0.3f);
    EXPECT_FLOAT_EQ(lowest, 0.1f) << "an unframed interior stops at 10 percent";
    EXPECT_FLOAT_EQ(interior->opacity, opacity);

    {
        CurrentSketchScope scope(sketch);
        setGObjHidden(p1, kHiddenByUser, false);
    }
    std::int32_t hiddenWhileOpen = -1;
    whenSheet(frame, [&](CPropDlg* sheet) {
        // The point was hidden before the sheet opened, yet it reads as shown here: opening the
        // sheet makes the object visible for as long as it is being looked at.
        hiddenWhileOpen = p1->hidden;
        press(sheet, kCancel);
    });
    openFromEngine(p1, 0);
    EXPECT_EQ(hiddenWhileOpen, kShown);
    EXPECT_EQ(p1->hidden, kHiddenByUser);
    // The sketch counts its hidden objects. Showing the point for the sheet and hiding it again
    // must leave that count where it was, at 1.
    EXPECT_EQ(sketch->hiddenCount, 1);
}

// The lower limit of the opacity depends on the frame: a drawn perimeter keeps the interior
// visible, so the slider may go down to 0 instead of stopping at 10 percent.
TEST_F(PropertiesWindowTest, AFramedInteriorMayBecomeFullyTransparent) {
    GObj* p1 = point(100, 100, u"P");
    GObj* p2 = point(300, 100, u"R");
    GObj* p3 = point(200, 300, u"S");
    GObj* interior = nullptr;
    {
        CurrentSketchScope scope(sketch);
        interior = testing::constructInSketch(constraint::PolygonFromPoints, {p1, p2, p3});
    }
    // All frame flags are kept, not just the perimeter bit, so the last check also notices if
    // Cancel gives back some bits and loses others.
    const std::int32_t frameBits = interior->frameFlags;
    selectOnly(interior);
    float lowest = -1;
    std::int32_t framedWhileOpen = 0;
    whenSheet(frame, [&](CPropDlg* sheet) {
        clickTab(sheet, "Opacity");
        // The frame has to be switched on before the slider moves, or the minimum for unframed
        // interiors would still hold. Control ids are looked up within a page: 1159 is the frame
        // box here and a different box on the Table page.
        clickBox(sheet->activePage(), 1159);
        framedWhileOpen = interior->frameFlags & kFramePerimeter;
        qobject_cast<QSlider*>(dialogControl(sheet->activePage(), 1286))->setValue(0);
        lowest = interior->opacity;
        press(sheet, kCancel);
    });
    chooseProperties();
    EXPECT_EQ(framedWhileOpen, kFramePerimeter) << "the frame option applies at once";
    EXPECT_FLOAT_EQ(lowest, 0.0f);
    EXPECT_EQ(interior->frameFlags, frameBits);
}

// A percentage typed into the opacity field moves the slider to the nearest
// step once the field is left, and applies; below the unframed minimum the
// field shows 10 instead.
TEST_F(PropertiesWindowTest, LeavingTheOpacityFieldMovesTheSliderToIt) {
    GObj* p1 = point(100, 100, u"P");
    GObj* p2 = point(300, 100, u"R");
    GObj* p3 = point(200, 300, u"S");
    GObj* interior = nullptr;
    {
        CurrentSketchScope scope(sketch);
        interior = testing::constructInSketch(constraint::PolygonFromPoints, {p1, p2, p3});
    }
    ASSERT_NE(interior, nullptr);
    selectOnly(interior);
    struct Case {
        QString typed;
        QString shown;
        int position;
        float applied;
    };
    // The slider holds whole percents while the opacity keeps the typed fraction. 37.5 rounds to
    // position 38 but applies 0.375, 37.4 rounds to 37 and applies 0.374, and 5 lies under the
    // minimum, so field, slider and object all go to 10 percent.
    const Case cases[] = {{"37.5", "37.5", 38, 0.375f}, {"37.4", "37.4", 37, 0.374f}, {"5", "10.0", 10, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QString shown;
        int position = -1;
        float applied = -1;
        whenSheet(frame, [&](CPropDlg* sheet) {
            QWidget* page = clickTab(sheet, "Opacity");
            auto* slider = qobject_cast<QSlider*>(dialogControl(page, 1286));
            typeInto(page, 1440, c.typed);
            // Leaving the field, told to it directly: whether the window holds
            // the focus is up to the platform.
            auto* edit = qobject_cast<QLineEdit*>(dialogControl(page, 1440));
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(edit, &leave);
            // Lets anything queued by the loss of focus run before the field, the slider and the
            // object are read.
            QApplication::processEvents();
            shown = edit->text();
            position = slider->value();
            applied = interior->opacity;
            // Cancel gives the opacity back, so each case starts from the same interior.
            press(sheet, kCancel);
        });
        chooseProperties();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(position, c.position);
        EXPECT_FLOAT_EQ(applied, c.applied);
    }
}

// Opening the sheet already shows the hidden point, so by the time of OK the object itself looks
// unchanged. The undo step must therefore go back to the state from before the sheet opened, which
// is hidden by the user.
TEST_F(PropertiesWindowTest, ShowingAHiddenObjectIsOneUndoStep) {
    GObj* p = point(100, 100, u"P");
    {
        CurrentSketchScope scope(sketch);
        setGObjHidden(p, kHiddenByUser, false);
    }
    whenSheet(frame, [&](CPropDlg* sheet) {
        clickBox(sheet->activePage(), 1066);
        press(sheet, kOk);
    });
    // Row 0 puts the Object page in front, which is where the callback expects the Hidden box.
    openFromEngine(p, 0);
    EXPECT_EQ(p->hidden, kShown);
    CurrentSketchScope scope(sketch);
    OnUndoRedo(0);
    EXPECT_EQ(p->hidden, kHiddenByUser);
    OnUndoRedo(1);
    EXPECT_EQ(p->hidden, kShown);
}

// The page shown last outlives its sheet and is used by the next one that the menu item opens. For
// the same reason, tests that open the sheet through the item click the tab they need first.
TEST_F(PropertiesWindowTest, TheItemReopensOnThePageLastShown) {
    GObj* a = point(200, 200, u"A");
    selectOnly(a);
    whenSheet(frame, [&](CPropDlg* sheet) {
        clickTab(sheet, "Label");
        press(sheet, kOk);
    });
    chooseProperties();
    QString reopened;
    whenSheet(frame, [&](CPropDlg* sheet) {
        reopened = currentTab(sheet);
        press(sheet, kCancel);
    });
    selectOnly(a);
    chooseProperties();
    EXPECT_EQ(reopened, "Label");
}

// The two buttons on the Object page reflect an object's place in the construction: a free point
// has no parents but has the segment as its child, and the segment is the reverse. A missing side
// is named in the button's text.
TEST_F(PropertiesWindowTest, RelativesButtonsAndABlankLabel) {
    GObj* a = point(100, 100, u"A");
    GObj* b = point(300, 100, u"B");
    GObj* segment = nullptr;
    {
        CurrentSketchScope scope(sketch);
        segment = testing::constructInSketch(constraint::Segment, {a, b});
        // The label is shown first, so that hiding it by a blank text is a visible change.
        showObjectLabel(a, true, nullptr, false);
    }
    struct Seen {
        QString parents, children;
        bool parentsEnabled = false, childrenEnabled = false;
    };
    // Reads from page 0 whatever page is in front, so the same function serves both sheets.
    const auto look = [](CPropDlg* sheet) {
        auto* parents = qobject_cast<QAbstractButton*>(dialogControl(sheet->page(0), 1015));
        auto* children = qobject_cast<QAbstractButton*>(dialogControl(sheet->page(0), 1016));
        return Seen{parents->text(), children->text(), parents->isEnabled(), children->isEnabled()};
    };
    Seen ofPoint;
    Seen ofSegment;
    whenSheet(frame, [&](CPropDlg* sheet) {
        ofPoint = look(sheet);
        // Blanks for a label: OK hides the label the point had.
        clickTab(sheet, "Label");
        // Two blanks count as no label at all: the label is taken out of view, but the stored text
        // "A" is not overwritten with spaces.
        qobject_cast<QLineEdit*>(dialogControl(sheet->activePage(), 1064))->setText("  ");
        press(sheet, kOk);
    });
    openFromEngine(a, 0);
    whenSheet(frame, [&](CPropDlg* sheet) {
        ofSegment = look(sheet);
        press(sheet, kCancel);
    });
    openFromEngine(segment, 0);
    EXPECT_EQ(ofPoint.parents, "No Parents");
    EXPECT_FALSE(ofPoint.parentsEnabled);
    EXPECT_EQ(ofPoint.children, "Children");
    EXPECT_TRUE(ofPoint.childrenEnabled);
    EXPECT_EQ(ofSegment.parents, "Parents");
    EXPECT_TRUE(ofSegment.parentsEnabled);
    EXPECT_EQ(ofSegment.children, "No Children");
    CurrentSketchScope scope(sketch);
    EXPECT_FALSE(isObjectLabelShown(a));
    EXPECT_EQ(getObjectLabel(a, 0), u"A") << "a blank text keeps the label";
}

// The Parents menu lists each parent by kind and label in at most 40
// characters, "&" shown as itself; the item under the pointer highlights its
// object and choosing it switches the sheet to it.
TEST_F(PropertiesWindowTest, TheParentsMenuHighlightsAndSwitchesToAParent) {
    GObj* a = point(100, 100, u"A&B");
    // A label of 45 characters goes past the limit of a menu entry: "Point " takes 6 of the 40
    // characters, which leaves room for 34 of the label.
    GObj* far = point(300, 100, std::u16string(45, u'x').c_str());
    GObj* segment = nullptr;
    {
        CurrentSketchScope scope(sketch);
        segment = testing::constructInSketch(constraint::Segment, {a, far});
    }
    QStringList items;
    bool titleGreyed = false;
    bool highlightedWhileHovered = false;
    QString title;
    QString page;
    whenSheet(frame, [&](CPropDlg* sheet) {
        // Armed before the Parents button is clicked, because the menu runs while that click is
        // still being handled. The menu is driven from here, and the code after the click
        // continues once it has gone.
        testing::closeWhen(
            sheet, [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
            [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (menu == nullptr) return;
                const QList<QAction*> actions = menu->actions();
                for (QAction* action : actions) items << action->text();
                // The first entry is the menu's title, which is greyed so that it cannot be
                // chosen.
                titleGreyed = !actions.front()->isEnabled();
                // Entry 0 is the title and entry 1 the separator, whose text is empty, so entry 2
                // is the first parent, point A&B.
                menu->setActiveAction(actions[2]);
                // The lowest bit marks the highlight. It is read while the item is active and
                // again after the menu has closed, when it must be cleared.
                highlightedWhileHovered = (a->highlightBits & 1) != 0;
                QTest::keyClick(menu, Qt::Key_Return);
            });
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dialogControl(sheet->page(0), 1015)), Qt::LeftButton);
        QApplication::processEvents();
        title = sheet->windowTitle();
        page = currentTab(sheet);
        press(sheet, kCancel);
    });
    openFromEngine(segment, 0);
    // Qt reads a single "&" in a menu text as the mark of a shortcut letter, so the label's own
    // one is doubled here. The sheet's title has no such rule and shows it once.
    EXPECT_EQ(items, (QStringList{"Parents", "", "Point A&&B", "Point " + QString(34, u'x')}));
    EXPECT_TRUE(titleGreyed);
    EXPECT_TRUE(highlightedWhileHovered);
    EXPECT_EQ(a->highlightBits & 1, 0) << "the highlight goes with the menu";
    EXPECT_EQ(title, "Properties of Point A&B");
    EXPECT_EQ(page, "Object");
}

// A table has no Label page, so its own page follows Object directly. The box on it is flipped and
// OK stores the new state.
TEST_F(PropertiesWindowTest, ATablesPageSetsWhetherItsLastRowFollowsTheValues) {
    GObj* table = nullptr;
    {
        CurrentSketchScope scope(sketch);
        GObj* parameter = newParameterFromValue(2.0);
        ASSERT_NE(parameter, nullptr);
        ListRef parents = 0;
        listAppendPointer(&parents, parameter);
        GObjHead head;
        // createGObj takes the constraint and the kind from this head and the tabulated value from
        // the parent list. The table is then recomputed before a sheet is opened on it.
        head.constraint = constraint::UserTabulation;
        head.kind = kind::Table;
        int reuse = 0;
        std::int16_t status = 0;
        table = createGObj({.templ = &head, .parents = parents, .insert = true, .status = &status, .reuse = &reuse});
        ASSERT_NE(table, nullptr);
        recomputeGObj(table, nullptr, false);
    }
    // The flag is reduced to 0 or 1, so that 1 - before is the expected value after one click
    // whichever way the table starts.
    const std::int32_t before = tableData(table).liveLastRow != 0 ? 1 : 0;
    QStringList tabs;
    whenSheet(frame, [&](CPropDlg* sheet) {
        tabs = tabTexts(sheet);
        clickTab(sheet, "Table");
        clickBox(sheet->activePage(), 1159);
        press(sheet, kOk);
    });
    openFromEngine(table, 0);
    EXPECT_EQ(tabs, (QStringList{"Object", "Table"}));
    EXPECT_EQ(tableData(table).liveLastRow != 0 ? 1 : 0, 1 - before);
}

// Multiples of pi on an axis in a sketch measuring angles in degrees asks
// to switch to radians; No keeps degrees and the pi numbering. Either way
// the numbering is one undo step.
TEST_F(PropertiesWindowTest, AnAxisNumberedInMultiplesOfPiOffersRadians) {
    GObj* axis = nullptr;
    {
        CurrentSketchScope scope(sketch);
        bool made = false;
        ASSERT_NE(chooseCoordSys({}, true, &made, false), nullptr);
        // The coordinate system brings its axes with it as objects of the sketch; the loop takes
        // the first one in the object list and stops there.
        for (GObj* obj = sketch->firstObject; obj != nullptr && axis == nullptr; obj = obj->next)
            if (obj->kind == kind::Axis) axis = obj;
        ASSERT_NE(axis, nullptr);
    }
    // The answer decides the angle unit alone: No leaves degrees, Yes gives radians, and in both
    // cases the axis ends up numbered in multiples of pi.
    struct Case {
        QMessageBox::StandardButton answer;
        std::int32_t angleUnit;
    } cases[] = {{QMessageBox::No, kDegrees}, {QMessageBox::Yes, kRadians}};
    for (const Case& c : cases) {
        // The question comes up for a sketch in degrees, so the unit is set anew for each case.
        sketch->prefs.angleUnit = kDegrees;
        ASSERT_EQ(axisData(axis).trigonometric, 0);
        QStringList tabs;
        QString question;
        whenSheet(frame, [&](CPropDlg* sheet) {
            tabs = tabTexts(sheet);
            clickTab(sheet, "Axis");
            clickBox(sheet->activePage(), 1381);
            // The answer is prepared before OK is pressed, since the question appears while OK is
            // being handled.
            testing::answerMessageBox(c.answer, &question);
            press(sheet, kOk);
        });
        openFromEngine(axis, 0);
        EXPECT_EQ(tabs, (QStringList{"Object", "Label", "Axis"}));
        EXPECT_EQ(question, QStringLiteral("Would you like to switch your preferred angle units from degrees to radians, "
                                           "to match this trigonmetric axis?\n\n(You can also switch units yourself "
                                           "using Preferences.)"));
        EXPECT_EQ(sketch->prefs.angleUnit, c.angleUnit);
        EXPECT_EQ(axisData(axis).trigonometric, 1) << "the numbering stays whatever the answer";
        CurrentSketchScope scope(sketch);
        OnUndoRedo(0);
        EXPECT_EQ(axisData(axis).trigonometric, 0);
        OnUndoRedo(1);
        EXPECT_EQ(axisData(axis).trigonometric, 1);
        // Undone once more so that the next case finds the axis without the pi numbering, which
        // the assertion at the top of the loop demands.
        OnUndoRedo(0);
    }
}

// The Function page of a function defined from data: the smoothing slider
// applies each step at once and Cancel gives the old strength back; the
// "y=" notation is stored on OK as one undo step.
TEST_F(PropertiesWindowTest, AFunctionsSmoothingFollowsTheSliderAndItsNotationIsOneUndoStep) {
    struct Line final : DataFunction {
        bool valueAt(double x, double* value) const override {
            *value = x;
            return true;
        }
    };
    // The staged expression is given the address of this object, and static storage keeps that
    // address valid for as long as the function, its undo steps and the sheet may ask for values.
    static const Line line;
    GObj* function = nullptr;
    {
        CurrentSketchScope scope(sketch);
        StagedExpression staged;
        staged.tokens.form = kFormYOfX;
        staged.data = &line;
        function = createExpressionObject(constraint::PictureFunction_C, genus::DataFunction, &staged, 0);
        ASSERT_NE(function, nullptr);
        // Made without its picture and system, it must be told what it stands for.
        function->constraint = constraint::PictureFunction_C;
    }
    // Asks for the smoothing strength anew at each call. The starting value of -1 differs from the
    // strengths expected in this test, so a query that stores nothing is noticed.
    const auto strength = [this, function] {
        CurrentSketchScope scope(sketch);
        std::int32_t now = -1;
        getPlotSmoothing(function, &now);
        return now;
    };
    ASSERT_EQ(strength(), 0);
    const std::int32_t notation = expressionData(function).notation;
    // Cancel comes first and must leave strength 0 and the old notation, so the OK case starts
    // from the same state and ends at strength 5 with the notation flipped.
    struct Case {
        int button;
        std::int32_t strengthAfter;
        std::int32_t notationAfter;
    } cases[] = {{kCancel, 0, notation}, {kOk, 5, 1 - notation}};
    for (const Case& c : cases) {
        QStringList tabs;
        std::int32_t live = -1;
        whenSheet(frame, [&](CPropDlg* sheet) {
            tabs = tabTexts(sheet);
            clickTab(sheet, "Function");
            auto* slider = qobject_cast<QSlider*>(dialogControl(sheet->activePage(), 1561));
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->maximum(), 7);
            slider->setValue(5);
            // Read between moving the slider and pressing the button, so it shows the live change
            // even in the case that Cancel then takes back.
            live = strength();
            clickBox(sheet->activePage(), 1261);
            press(sheet, c.button);
        });
        openFromEngine(function, 0);
        EXPECT_TRUE(tabs.contains(QStringLiteral("Function"))) << tabs.join(u',').toStdString();
        EXPECT_EQ(live, 5) << "the slider applies at once";
        EXPECT_EQ(strength(), c.strengthAfter);
        EXPECT_EQ(expressionData(function).notation, c.notationAfter);
    }
    CurrentSketchScope scope(sketch);
    // The last step is the one that OK made, so one undo brings back the notation the function
    // began with, and one redo flips it again.
    OnUndoRedo(0);
    EXPECT_EQ(expressionData(function).notation, notation);
    OnUndoRedo(1);
    EXPECT_EQ(expressionData(function).notation, 1 - notation);
}

// A path marker with crossbar ticks offers no arrow direction until an
// arrow style is chosen; OK stores the look as one undo step. An angle
// marker's arcs and direction become the defaults for new markers.
TEST_F(PropertiesWindowTest, TheMarkerPageRestylesPathAndAngleMarkers) {
    GObj* path = nullptr;
    GObj* angle = nullptr;
    {
        CurrentSketchScope scope(sketch);
        GObj* a = testing::freePointInSketch(100, 100);
        GObj* b = testing::freePointInSketch(300, 100);
        GObj* c = testing::freePointInSketch(100, 300);
        GObj* segment = testing::constructInSketch(constraint::Segment, {a, b});
        ListRef parents = 0;
        listAppendPointer(&parents, segment);
        // The marker starts halfway along the segment with one tick mark and its direction set.
        // After OK the first field is still 0.5, the count has gone from 1 to 3, the style from
        // ticks to an open arrow and the direction from 1 to 0.
        PathMarkerProperties look{0.5, 1, kTickMarks, 1};
        std::int16_t status = 0;
        path = newGObjOfConstraint(kShown, parents, constraint::PathMarker, &look, 0, true, false, &status);
        ASSERT_NE(path, nullptr);
        recomputeGObj(path, nullptr, true);
        // The vertex is the middle parent: from a at (100, 100), b lies along x and c along y,
        // which makes a right angle.
        angle = testing::constructInSketch(constraint::AngleMarker_Simple, {b, a, c});
    }
    QStringList strokeTexts;
    bool directionAtFirst = true;
    bool directionAfterArrow = false;
    whenSheet(frame, [&](CPropDlg* sheet) {
        clickTab(sheet, "Marker");
        QWidget* page = sheet->activePage();
        auto* strokes = qobject_cast<QComboBox*>(dialogControl(page, 1384));
        for (int i = 0; i < strokes->count(); ++i) strokeTexts << strokes->itemText(i);
        directionAtFirst = dialogControl(page, 1340)->isEnabled();
        // The arrow style has to be chosen before the direction is clicked, because the direction
        // box is disabled as long as the marker has crossbars.
        clickBox(page, 1387);
        directionAfterArrow = dialogControl(page, 1340)->isEnabled();
        clickBox(page, 1341);
        // The combo counts from 0 while its texts count from 1, so index 2 means three strokes.
        qobject_cast<QComboBox*>(dialogControl(page, 1384))->setCurrentIndex(2);
        press(sheet, kOk);
    });
    openFromEngine(path, 0);
    EXPECT_EQ(strokeTexts, (QStringList{"1", "2", "3", "4"}));
    EXPECT_FALSE(directionAtFirst) << "crossbars have no direction";
    EXPECT_TRUE(directionAfterArrow) << "an arrow style enables it at once";
    const PathMarkerProperties stored = pathMarkerData(path).properties;
    EXPECT_EQ(stored, (PathMarkerProperties{0.5, 3, kOpenArrow, 0}));
    {
        CurrentSketchScope scope(sketch);
        OnUndoRedo(0);
        EXPECT_EQ(pathMarkerData(path).properties, (PathMarkerProperties{0.5, 1, kTickMarks, 1}));
        OnUndoRedo(1);
        EXPECT_EQ(pathMarkerData(path).properties, stored);
    }

    whenSheet(frame, [&](CPropDlg* sheet) {
        clickTab(sheet, "Marker");
        QWidget* page = sheet->activePage();
        clickBox(page, 1383);
        clickBox(page, 1385);
        // Index 3 is the fourth entry, which gives four arcs.
        qobject_cast<QComboBox*>(dialogControl(page, 1384))->setCurrentIndex(3);
        press(sheet, kOk);
    });
    openFromEngine(angle, 0);
    // The number of arcs is held twice: in the marker's data and in its constraint, which follows
    // the simple one by arcs - 1. Four arcs give + 3, and the two must agree.
    EXPECT_EQ(angle->constraint, constraint::AngleMarker_Simple + 3);
    EXPECT_EQ(angleMarkerData(angle).arcCount, 4);
    EXPECT_EQ(angleMarkerData(angle).showArrow, 1);
    // Restyling one angle marker also changes program-wide state: the arcs and the arrow are
    // remembered for the markers made next.
    EXPECT_EQ(actionsState().defaultAngleMarkerArcs, 4);
    EXPECT_EQ(actionsState().defaultAngleMarkerArrow, 1);
}

// The Object page describes the object in formatted text whose references
// to its parents are links: a click on one switches the sheet to it.
TEST_F(PropertiesWindowTest, TheDescriptionLinksSwitchToTheObjectsTheyName) {
    GObj* a = point(100, 100, u"A");
    GObj* b = point(300, 100, u"B");
    GObj* midpoint = nullptr;
    GObj* parent = nullptr;
    {
        CurrentSketchScope scope(sketch);
        parent = testing::constructInSketch(constraint::Segment, {a, b});
        midpoint = testing::constructInSketch(constraint::Midpoint, {parent});
    }
    QString description;
    GObj* switched = nullptr;
    whenSheet(frame, [&](CPropDlg* sheet) {
        auto* page = dynamic_cast<PropObjectPage*>(sheet->activePage());
        ASSERT_NE(page, nullptr);
        CMFSGObjWnd* text = page->description();
        ASSERT_NE(text, nullptr);
        MfsWriteOptions options;
        std::string plain(writeMfsPlainText(text->text(), nullptr, &options), '\0');
        writeMfsPlainText(text->text(), plain.data(), &options);
        description = QString::fromStdString(plain);
        // Somewhere on the control a reference names the parent.
        QPoint link(-1, -1);
        // Where the link lies depends on the font and the line breaks, so the control is searched
        // in steps of 2 pixels until a hit region belongs to the segment. If none does, x stays -1
        // and the assertion prints the description.
        for (int y = 0; y < text->height() && link.x() < 0; y += 2)
            for (int x = 0; x < text->width() && link.x() < 0; x += 2)
                if (LiveRegion* hit = text->hitTestRef({x, y}); hit != nullptr && hit->object == parent) link = {x, y};
        ASSERT_GE(link.x(), 0) << description.toStdString();
        QTest::mouseMove(text, link);
        QTest::mouseClick(text, Qt::LeftButton, {}, link);
        // The sheet now shows the segment, although it was opened on the midpoint; this is read
        // before Cancel ends the sheet.
        switched = propertiesObject();
        press(sheet, kCancel);
    });
    openFromEngine(midpoint, 0);
    EXPECT_FALSE(description.isEmpty());
    EXPECT_EQ(switched, parent);
}

// A label the field's font cannot show opens as its escape, a typed escape
// becomes its character, and OK stores the characters.
TEST_F(PropertiesWindowTest, TheLabelFieldShowsEscapesForWhatItsFontLacks) {
    GObj* p = point(100, 100, u"\u03b1");
    // Kept so that the program's own font source can be put back at the end.
    FontSource* installed = fontSource();
    testing::FixedFontSource lacking;
    QString opened;
    whenSheet(frame, [&](CPropDlg* sheet) {
        // The face carries the family name of the sheet's font and lists alpha as the character it
        // lacks. Beta is not listed, so the field can show that one as itself.
        lacking.faces = {{sheet->font().family().toStdU16String(), 0, kFontTypeTrueType, u"DejaVu Sans", u"\u03b1"}};
        // Installed before the Label tab is clicked, so that the field is filled with this font
        // list in force and alpha opens as {alpha}.
        startFontList(&lacking);
        clickTab(sheet, "Label");
        auto* edit = qobject_cast<QLineEdit*>(dialogControl(sheet->activePage(), 1064));
        ASSERT_NE(edit, nullptr);
        opened = edit->text();
        edit->setFocus();
        // The cursor goes to the end so that the typed escape follows the one already there. Both
        // are turned back on OK, and the label becomes alpha followed by beta.
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
        QTest::keyClicks(edit, QStringLiteral("{beta}"));
        press(sheet, kOk);
    });
    openFromEngine(p, 0);
    // The replacement lives on this function's stack, so the installed source has to return before
    // the test ends.
    startFontList(installed);
    EXPECT_EQ(opened, QStringLiteral("{alpha}"));
    EXPECT_EQ(std::u16string(labelText(p->label)), u"\u03b1\u03b2");
}

// In a custom tool's sketch a given shows the Object and Label pages only,
// whatever it is, and its use-label box says how the tool matches it; the
// tool's other objects and the objects of a sketch say where their label
// is used.
TEST_F(PropertiesWindowTest, AToolsGivensShowTheirObjectAndLabelPagesOnly) {
    GObj* parameter = nullptr;
    GObj* system = nullptr;
    GObj* step = nullptr;
    {
        CurrentSketchScope scope(sketch);
        parameter = newParameterFromValue(2.0);
        bool made = false;
        system = chooseCoordSys({}, true, &made, false);
        step = testing::freePointInSketch(100, 100);
    }
    ASSERT_NE(parameter, nullptr);
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->kind, kind::CoordSys);
    // All three objects belong to the tool, but just the parameter and the coordinate system are
    // its givens. The free point is a step of the tool, which is why it gets a different use-label
    // text.
    const std::vector<GObj*> objects = {parameter, system, step};
    const std::vector<ToolGivenGenus> givens = {{parameter, parameter->genus}, {system, system->genus}};
    ASSERT_EQ(installToolArrays(sketch, objects, givens), 0);
    struct Case {
        GObj* obj;
        bool tool;
        QStringList tabs;
        QString useLabel;
        bool showLabelEnabled;
    };
    // The order matters: the last case drops the tool arrays and nothing installs them again. It
    // uses the parameter of the first case, which shows that its Value and Parameter pages are
    // held back by its being a given.
    const Case cases[] = {
        {parameter, true, {"Object", "Label"}, "Automatically Match Sketch Object", false},
        {system, true, {"Object", "Label"}, "Automatically Match Marked Coordinate System", false},
        {step, true, {"Object", "Label"}, "Use Label in Sketches", true},
        {parameter, false, {"Object", "Label", "Value", "Parameter"}, "Use Label in Custom Tools", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useLabel.toStdString());
        if (!c.tool) dropToolArrays(sketch);
        QStringList tabs;
        QString useLabel;
        bool showLabelEnabled = false;
        whenSheet(frame, [&](CPropDlg* sheet) {
            tabs = tabTexts(sheet);
            QWidget* page = clickTab(sheet, "Label");
            useLabel = qobject_cast<QAbstractButton*>(dialogControl(page, 1100))->text();
            showLabelEnabled = dialogControl(page, 1065)->isEnabled();
            press(sheet, kCancel);
        });
        // Row 1 opens the sheet on the Label page, where both controls under test are.
        openFromEngine(c.obj, 1);
        EXPECT_EQ(tabs, c.tabs);
        EXPECT_EQ(useLabel, c.useLabel);
        EXPECT_EQ(showLabelEnabled, c.showLabelEnabled);
    }
}

// The rows that apply, by the kind table and the further rules.
TEST_F(PropertiesWindowTest, ThePagesFollowWhatTheObjectIs) {
    CurrentSketchScope scope(sketch);
    GObj* a = testing::freePointInSketch(100, 100);
    GObj* b = testing::freePointInSketch(200, 100);
    GObj* c = testing::freePointInSketch(150, 200);
    GObj* segment = testing::constructInSketch(constraint::Segment, {a, b});
    GObj* interior = testing::constructInSketch(constraint::PolygonFromPoints, {a, b, c});
    GObj* parameter = newParameterFromValue(2.0);
    ASSERT_NE(parameter, nullptr);
    // Asks about each row in turn and collects the numbers of those that apply, in ascending
    // order, so a page too many fails a comparison just as a missing one does.
    const auto rows = [](GObj* obj) {
        std::vector<int> applying;
        for (int row = 0; row < property_row::Count; ++row)
            if (propertyPageApplies(row, obj)) applying.push_back(row);
        return applying;
    };
    EXPECT_EQ(rows(a), (std::vector<int>{0, 1}));
    EXPECT_EQ(rows(segment), (std::vector<int>{0, 1}));
    // An interior adds row 3, the Opacity page, to the Object and Label pages that points and
    // segments have.
    EXPECT_EQ(rows(interior), (std::vector<int>{0, 1, 3}));
    // A parameter is a plain calculation with a Parameter page.
    EXPECT_EQ(rows(parameter), (std::vector<int>{0, 1, 5, 13}));
    // Written as a function of x it has no Value page.
    expressionData(parameter).tokens.form = kFormYOfX;
    // The form of the expression decides, not the kind of object: the same parameter had row 5 a
    // moment ago and loses it once its tokens are marked as a function of x.
    EXPECT_FALSE(propertyPageApplies(property_row::Value, parameter));
    // The form is put back so that the parameter is again what it was created as when the test's
    // sketch is taken down.
    expressionData(parameter).tokens.form = kFormPlainCalculation;
}

}  // namespace
}  // namespace trellion
