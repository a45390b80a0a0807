// The Iterate command in the program's window: Transform > Iterate… on a
// selected free point opens the dialog with its table; a click on a point
// made from it in the view assigns the image and the preview follows;
// Iterate keeps the iteration with its images selected, Cancel leaves the
// saved page as it was. The dialog's keys, menus, growth and table picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "../dialogs_program_test.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_execution.h"
#include "compute/calculations/expression_object.h"
#include "compute/iteration/iterate_setup.h"
#include "compute/iteration/iteration_map.h"
#include "compute/parameters/parameters.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/iterate/iterate_dialog.h"
#include "dialogs/iterate/iterate_table_painter.h"
#include "mathtext/labels/label_text.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "shell/app/engine_loop/engine_update_step.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/menus/menu_button.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_mapping.h"
#include "shell_test_support.h"
#include "support/image_compare.h"
#include "support/saved_page.h"
#include "support/sketch_construction.h"
#include "support/token_rows.h"

namespace trellion {
namespace {

// Builds a sketch holding points a and c and the midpoint b of their segment, with a alone
// selected, so that a is the pre-image and b, which depends on it, can be its image. iterate()
// triggers the menu item and hands the open dialog to a lambda. Inside the lambda a test drives
// the dialog with clicks, keys and menu choices and reads its IterateSetup; once iterate() has
// returned it reads what is left in the sketch. Code that builds or selects objects runs under a
// CurrentSketchScope, which is closed again before the dialog is opened.
class IterateWindowTest : public testing::DialogsProgramTest {
  protected:
    // The ASSERT ends SetUp before view and sketch are read from a null window. Googletest then
    // skips the test body, so the tests use the members without checking them again.
    void SetUp() override {
        ProgramTest::SetUp();
        window = newDocumentWindow(600, 420);
        ASSERT_NE(window, nullptr);
        view = window->view();
        sketch = window->document()->sketch();
        CurrentSketchScope scope(sketch);
        a = testing::constructInSketch(constraint::Free, {});
        setPointLocation(nullptr, a, true, 100, 100);
        c = testing::freePointInSketch(220, 100);
        // b hangs on a through the segment, which is what makes it usable as an image of a.
        // Between (100, 100) and (220, 100) it lies at (160, 100).
        b = testing::constructInSketch(constraint::Midpoint,
                                       {testing::constructInSketch(constraint::Segment, {a, c})});
        for (auto [point, label] : {std::pair{a, u"A"}, std::pair{b, u"B"}, std::pair{c, u"C"}})
            storeLabelText(&point->label, label, false);
        // The dialog takes its pre-images from the selection, so a has to be the only object
        // selected when a test opens it.
        deselectAll();
        selectGObj(a);
        QApplication::processEvents();
    }
    // Chooses the item (Iterate… unless told) and runs `act` on the open dialog.
    void iterate(const std::function<void(CIterateDlg*)>& act, const QString& text = QStringLiteral("&Iterate…")) {
        // A failed ASSERT inside `act` leaves only the lambda, so the statements after iterate()
        // in the test still run.
        actOn<CIterateDlg>(menuBarItem(text), act);
    }
    // Goes from the point's sketch location through the view's current mapping to a pixel, then
    // moves the mouse there and clicks. Events are processed before returning, so callers can
    // check the assignment and the preview straight away.
    void clickInView(GObj* point) {
        const DPoint at = pointData(point).location;
        // The cast drops fractions and needs coordinates within the 16-bit range; the fixture's
        // points, between 100 and 220, are well inside it.
        const QPoint pixel =
            sketchPointToViewPoint(view->mapping(), {static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y)});
        QTest::mouseMove(view->viewport(), pixel);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pixel);
        QApplication::processEvents();
    }
    // Copies the sketch's linked selection list into a vector in list order, so the result stays
    // as it was if the selection changes later.
    std::vector<GObj*> selection() const {
        std::vector<GObj*> out;
        for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) out.push_back(obj);
        return out;
    }
    // The cast is unchecked: `id` must name a push button of the dialog.
    static QPushButton* button(CIterateDlg* dialog, int id) {
        return static_cast<QPushButton*>(dialogControl(dialog, id));
    }
    static QString message(CIterateDlg* dialog) {
        return static_cast<QLabel*>(dialogControl(dialog, iterate_dialog_id::Message))->text();
    }

    // Set by SetUp. Googletest makes a new fixture object for each test, so these start out null
    // again every time, and the fixture does not delete what they point to.
    CChildFrame* window = nullptr;
    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* c = nullptr;
};

TEST_F(IterateWindowTest, AClickedImagePreviewsAndIterateKeepsTheIterationWithItsImagesSelected) {
    iterate([&](CIterateDlg* dialog) {
        EXPECT_EQ(button(dialog, dialog_id::Ok)->text(), QStringLiteral("Iterate"));
        EXPECT_TRUE(dialog->table()->isVisible());
        EXPECT_EQ(message(dialog), QStringLiteral("Click points in your sketch to map pre-images to destination images."));
        EXPECT_FALSE(button(dialog, dialog_id::Ok)->isEnabled()) << "nothing to iterate yet";
        clickInView(b);
        IterateSetup& setup = dialog->setup();
        // The first index is the map, the second the row of the pre-image: this is the first map's
        // image for a, the only pre-image.
        EXPECT_EQ(setup.maps[0][0], b);
        ASSERT_NE(setup.preview, nullptr) << "the preview follows the assignment";
        EXPECT_EQ(message(dialog), QStringLiteral("Number of iterations: 3."));
        EXPECT_TRUE(button(dialog, dialog_id::Ok)->isEnabled());
        EXPECT_TRUE(button(dialog, dialog_id::Ok)->isDefault());
        // This click ends the dialog, so `setup` is not read after it.
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    const std::vector<GObj*> selected = selection();
    // With an empty selection the loop below would compare nothing and the test would pass.
    ASSERT_FALSE(selected.empty());
    for (const GObj* obj : selected) EXPECT_EQ(obj->kind, kind::IterateImage);
}

TEST_F(IterateWindowTest, ShiftOffersIterateToDepthWithTheSelectedParameterAsItsDepth) {
    GObj* depth = nullptr;
    {
        CurrentSketchScope scope(sketch);
        // The value 2 comes back at the end of the test as the depth recorded in the kept map.
        depth = newParameterFromValue(2);
        deselectAll();
        selectGObj(depth);
        selectGObj(a);
    }
    // Has to come before iterate(), which looks the item up by the text that this mode gives it.
    setShiftMenuMode(true);
    iterate(
        [&](CIterateDlg* dialog) {
            IterateSetup& setup = dialog->setup();
            EXPECT_EQ(setup.depthParameter, depth);
            clickInView(b);
            // With a depth parameter the count comes from the parameter, so the key is answered
            // with a message instead of one more iteration.
            QTest::keyClick(dialog, Qt::Key_Plus);
            EXPECT_EQ(message(dialog), QStringLiteral("The number of iterations of this rule is fixed by its depth."));
            QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
        },
        QStringLiteral("&Iterate to Depth…"));
    // Switched off before the checks, because a failed ASSERT below would return from the test
    // with the mode still on.
    setShiftMenuMode(false);
    const std::vector<GObj*> selected = selection();
    ASSERT_FALSE(selected.empty());
    CurrentSketchScope scope(sketch);
    // The selection holds images, so the map that made them is looked up from one of them.
    const GObj* map = iterationMapOf(selected.front());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->constraint, constraint::IterateMapByParametricDepth);
    EXPECT_EQ(mapRecord(map).depth, 2);
}

// The Shift key as the window system reports it, pressed or let go: what the
// menus read when they open and the engine's update step at each pass.
void holdShift(QWidget* window, bool held) {
    // The event goes to the native window, so Qt's own record of the held modifiers changes as
    // well; windowHandle() is null for a widget that has no native window yet. The modifiers
    // passed are those in force after the event, hence none on release.
    qt_handleKeyEvent(window->windowHandle(), held ? QEvent::KeyPress : QEvent::KeyRelease,
                      Qt::Key_Shift, held ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::processEvents();
}

// Shift held or not as the Transform menu opens, and held or not at the click:
// the command run is the one the open menu showed, whatever the engine's
// update steps read from the keyboard in between.
TEST_F(IterateWindowTest, TheClickRunsTheCommandTheOpenMenuShows) {
    GObj* depth = nullptr;
    {
        CurrentSketchScope scope(sketch);
        depth = newParameterFromValue(2);
        // A value made from it: the parameter is a pre-image of the plain command too.
        std::vector<ExprToken> twice = testing::tokensOf("m0*2");
        // `staged` holds a bare pointer into `twice`, so the vector must stay alive and unchanged
        // until the expression object has been created.
        StagedExpression staged;
        staged.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(twice.size()),
                         twice.data()};
        ListRef parents = 0;
        // depth is the only parent, so the m0 in the tokens is depth and the calculation comes to
        // 2*2 = 4.
        listAppendPointer(&parents, depth);
        GObj* made =
            createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, parents);
        ASSERT_NE(made, nullptr);
        recomputeGObj(made, nullptr, false);
    }
    // heldAtOpening decides which command is expected; heldAtClick is varied to show that it makes
    // no difference. `shown` is UTF-8 because of the ellipsis.
    struct Case {
        bool heldAtOpening;
        bool heldAtClick;
        const char* shown;
    };
    const Case cases[] = {
        {true, true, "&Iterate to Depth…"},
        {true, false, "&Iterate to Depth…"},
        {false, true, "&Iterate…"},
        {false, false, "&Iterate…"},
    };
    // Inside the loop `c` is the case and hides the fixture's point c.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "held at opening " << c.heldAtOpening
                                          << ", at the click " << c.heldAtClick);
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            // Selected anew in each round, depth first: the plain command's pre-images are
            // expected in this same order, {depth, a}.
            selectGObj(depth);
            selectGObj(a);
        }
        // The key state must be set before the lookup, since the item's text depends on it.
        holdShift(frame, c.heldAtOpening);
        // Either text is accepted here, so a wrong one is reported by the text comparison below
        // and not as an item that was not found.
        QAction* item = menuBarItem(QStringLiteral("&Iterate to Depth…"));
        if (item == nullptr)
            item = menuBarItem(QStringLiteral("&Iterate…"));
        ASSERT_NE(item, nullptr);
        auto* menu = qobject_cast<QMenu*>(item->parent());
        ASSERT_NE(menu, nullptr);
        // popup() returns at once, unlike exec(), so the test goes on while the menu is open.
        menu->popup(frame->mapToGlobal(QPoint(40, 40)));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activePopupWidget(), menu);
        EXPECT_EQ(item->text(), QString::fromUtf8(c.shown));
        // The key changes under the open menu and the engine's update step then runs, which is the
        // moment at which the text could switch to the other command.
        holdShift(frame, c.heldAtClick);
        syncEngineAfterInput(false);
        QApplication::processEvents();
        EXPECT_EQ(item->text(), QString::fromUtf8(c.shown)) << "the open menu keeps its text";
        // A click on an item closes the menu, then triggers the item.
        menu->hide();
        // If the dialog never opened, the checks in the lambda would be skipped without a failure;
        // this flag catches that.
        bool ran = false;
        actOn<CIterateDlg>(item, [&](CIterateDlg* dialog) {
            ran = true;
            const bool depthVariant = c.heldAtOpening;
            EXPECT_EQ(dialog->setup().depthParameter, depthVariant ? depth : nullptr);
            // For the depth command the parameter is taken out of the pre-images and used as the
            // depth. For the plain command it stays a pre-image beside a, because the calculation
            // depends on it.
            const std::vector<GObj*> preImages =
                depthVariant ? std::vector<GObj*>{a} : std::vector<GObj*>{depth, a};
            EXPECT_EQ(dialog->setup().preImages, preImages);
        });
        EXPECT_TRUE(ran);
        holdShift(frame, false);
        syncEngineAfterInput(false);
    }
}

TEST_F(IterateWindowTest, ASheetThatWasActiveTakesNoInputWhileTheDialogRuns) {
    QDialog sheet(frame);
    sheet.show();
    // The sheet has to be the active window beforehand, and the ASSERT below confirms it;
    // otherwise the test would say nothing about an active sheet.
    QApplication::setActiveWindow(&sheet);
    ASSERT_EQ(QApplication::activeWindow(), &sheet);
    iterate([&](CIterateDlg*) { EXPECT_FALSE(sheet.isEnabled()); });
    // iterate() has returned, so the dialog is over and the sheet must take input again.
    EXPECT_TRUE(sheet.isEnabled());
}

TEST_F(IterateWindowTest, CancelLeavesTheSavedPageByteIdentical) {
    std::string before;
    {
        CurrentSketchScope scope(sketch);
        before = testing::writtenPage(sketch);
    }
    iterate([&](CIterateDlg* dialog) {
        clickInView(b);
        // Confirms that the click took effect, so that Cancel has an assignment and a preview to
        // undo.
        EXPECT_EQ(dialog->setup().maps[0][0], b);
        QTest::mouseClick(button(dialog, dialog_id::Cancel), Qt::LeftButton);
    });
    CurrentSketchScope scope(sketch);
    EXPECT_EQ(testing::writtenPage(sketch), before);
}

TEST_F(IterateWindowTest, KeysAndMenusCarryOutTheDialogsOptions) {
    iterate([&](CIterateDlg* dialog) {
        clickInView(b);
        IterateSetup& setup = dialog->setup();
        // A reference, so the checks below read the live value and the test can set it directly.
        IterateOptionRecord& iterations = setup.records[iterate_record::Iterations];
        QTest::keyClick(dialog, Qt::Key_Plus);
        EXPECT_EQ(iterations.value, 4);
        QTest::keyClick(dialog, Qt::Key_Minus);
        EXPECT_EQ(iterations.value, 3);
        QTest::keyClick(dialog, Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_EQ(iterations.value, 2);

        // The Display menu at the maximum: Increase greyed, "+" still handed on.
        QStringList shown;
        QList<bool> enabled;
        QList<bool> ticked;
        int choose = 0;
        // Takes the place of showing the menu: it records each item's text, enabled state and
        // tick, then returns the item whose data equals `choose`. The lists are cleared first
        // because several menus are opened through the same function.
        dialog->execMenu = [&](QMenu* menu, QPoint) -> QAction* {
            shown.clear();
            enabled.clear();
            ticked.clear();
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                shown << action->text();
                enabled << action->isEnabled();
                ticked << action->isChecked();
                // Zero means that nothing is chosen. An item without data also reads as 0, so the
                // second condition keeps such an item from being picked.
                if (action->data().toInt() == choose && choose != 0) chosen = action;
            }
            return chosen;
        };
        // Set directly to reach the limit without pressing the key again and again.
        iterations.value = iterations.maximum;
        QTest::mouseClick(dialog->displayButton(), Qt::LeftButton);
        // An ASSERT, since the lists are indexed up to 6 below.
        ASSERT_EQ(shown.size(), 7);
        EXPECT_EQ(shown[0], QStringLiteral("-- Iterations --"));
        EXPECT_FALSE(enabled[0]) << "headings are greyed";
        EXPECT_EQ(shown[1], QStringLiteral("&Increase Iterations\t+"));
        EXPECT_FALSE(enabled[1]);
        EXPECT_TRUE(enabled[2]);
        EXPECT_TRUE(ticked[5]) << "full orbit";
        EXPECT_FALSE(ticked[6]);
        QTest::keyClick(dialog, Qt::Key_Plus);
        EXPECT_EQ(iterations.value, iterations.maximum);
        // Back to the default of 3 before the remaining steps.
        iterations.value = 3;

        // An item's data is the command base plus its option number, so this picks the item by
        // command, whatever its place or text.
        choose = kIterateMenuCommandBase + iterate_option::FinalIterationOnly;
        QTest::mouseClick(dialog->displayButton(), Qt::LeftButton);
        EXPECT_EQ(setup.records[iterate_record::DisplayMode].value, 1);

        // The Structure menu is only read here, so nothing is chosen from it.
        choose = 0;
        QTest::mouseClick(dialog->structureButton(), Qt::LeftButton);
        ASSERT_EQ(shown.size(), 13);
        EXPECT_EQ(shown[1], QStringLiteral("&Add New Map\tCtrl+A"));
        EXPECT_TRUE(enabled[1]);
        EXPECT_FALSE(enabled[2]) << "one map cannot be removed";
        EXPECT_TRUE(ticked[5]) << "all object images";

        QTest::keyClick(dialog, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(setup.maps.size(), 2u);
        EXPECT_EQ(setup.selectedMap, 1);
        EXPECT_EQ(iterations.maximum, 20);
        // Map 1 is the last of two, so Right wraps to map 0; Left from map 0 wraps back to map 1.
        QTest::keyClick(dialog, Qt::Key_Right);
        EXPECT_EQ(setup.selectedMap, 0);
        QTest::keyClick(dialog, Qt::Key_Left);
        EXPECT_EQ(setup.selectedMap, 1);
        QTest::keyClick(dialog, Qt::Key_Up);
        EXPECT_EQ(setup.selectedRow, 0) << "one row wraps to itself";
        // b was assigned in map 0, so that map has to be the selected one for Backspace to clear
        // its cell.
        setup.selectedMap = 0;
        QTest::keyClick(dialog, Qt::Key_Backspace);
        EXPECT_EQ(setup.maps[0][0], nullptr);
        QTest::mouseClick(button(dialog, dialog_id::Cancel), Qt::LeftButton);
    });
}

// A measurement built on the pre-image can be tabulated: the Structure menu's
// table item, ticked, gives the kept iteration a table of its values.
TEST_F(IterateWindowTest, TheStructureMenusTableItemMakesATableOfTheIteratedValues) {
    {
        CurrentSketchScope scope(sketch);
        // The distance from a to c depends on a, so its value changes as a is iterated, which
        // gives the table something to list.
        testing::constructInSketch(constraint::MeasurementDistance, {a, c});
        deselectAll();
        selectGObj(a);
    }
    iterate([&](CIterateDlg* dialog) {
        clickInView(b);
        IterateSetup& setup = dialog->setup();
        // Stops here if the item is not on offer, before the steps that choose it.
        ASSERT_TRUE(setup.records[iterate_record::Tabulate].enabled()) << "the distance can be tabulated";
        dialog->execMenu = [](QMenu* menu, QPoint) -> QAction* {
            for (QAction* action : menu->actions())
                if (action->data().toInt() == kIterateMenuCommandBase + iterate_option::Tabulate) return action;
            return nullptr;
        };
        QTest::mouseClick(dialog->structureButton(), Qt::LeftButton);
        EXPECT_EQ(setup.records[iterate_record::Tabulate].value, 1);
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    int tables = 0;
    // Walks all objects of the sketch; each comparison adds 1 or 0, so the sum is the number of
    // tables.
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
        tables += obj->constraint == constraint::IteratedValuesTable;
    EXPECT_EQ(tables, 1);
}

TEST_F(IterateWindowTest, TheDialogGrowsToFitItsTableAndNeverShrinks) {
    iterate([&](CIterateDlg* dialog) {
        clickInView(b);
        const QSize start = dialog->size();
        constexpr int kMapsAdded = 20;
        for (int i = 0; i < kMapsAdded; ++i) QTest::keyClick(dialog, Qt::Key_A, Qt::ControlModifier);
        // Lets pending layout and resize work finish before the size is read.
        QApplication::processEvents();
        const QSize grown = dialog->size();
        // The maps added need more room than the dialog opened with.
        EXPECT_GE(grown.width(), start.width());
        EXPECT_GE(grown.height(), start.height());
        EXPECT_NE(grown, start) << "the dialog grew";
        // The table widget must have room for the whole table as it was measured, or cells would
        // be cut off.
        EXPECT_GE(dialog->table()->width(), dialog->setup().table.width);
        EXPECT_GE(dialog->table()->height(), dialog->setup().table.height);
        for (int i = 0; i < kMapsAdded; ++i) {
            // Index 1 keeps map 0, the one holding b. From 21 maps, 20 removals leave 1, and in
            // the last round maps 0 and 1 are both still there, so the index stays valid.
            dialog->setup().selectedMap = 1;
            dialog->runMenuCommand(kIterateMenuCommandBase + iterate_option::RemoveMap);
        }
        EXPECT_EQ(dialog->setup().maps.size(), 1u);
        EXPECT_EQ(dialog->size(), grown);
        QTest::mouseClick(button(dialog, dialog_id::Cancel), Qt::LeftButton);
    });
}

TEST_F(IterateWindowTest, TheTableLooksLikeItsReferenceWithItsSelectedCellInLightRed) {
    iterate([&](CIterateDlg* dialog) {
        clickInView(b);
        // The new map becomes the selected one, so the picture shows an assigned image in the
        // first map and the highlight in the second.
        QTest::keyClick(dialog, Qt::Key_A, Qt::ControlModifier);
        const QImage shot = dialog->table()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        bool red = false;
        // Both loops test `red`, so the search ends at the first pixel that has exactly the
        // highlight colour.
        for (int y = 0; y < shot.height() && !red; ++y)
            for (int x = 0; x < shot.width() && !red; ++x) red = QColor(shot.pixel(x, y)) == kIterateHighlight;
        EXPECT_TRUE(red) << "the selected cell is light red";
        // Saved before the comparison, so the picture is there to look at when a check below
        // fails.
        shot.save(QDir::current().filePath("iterate_table.png"), "PNG");
        const QImage expected = testing::referenceImage("tests/dialogs/reference/iterate_table.png", shot);
        ASSERT_FALSE(expected.isNull()) << "missing tests/dialogs/reference/iterate_table.png";
        // Up to 20 differing pixels are accepted, so small differences in drawing do not fail the
        // test.
        EXPECT_LE(testing::differingPixels(shot, expected, 8), 20)
            << "compare iterate_table.png in the test's working directory with the reference";
        QTest::mouseClick(button(dialog, dialog_id::Cancel), Qt::LeftButton);
    });
}

}  // namespace
}  // namespace trellion
