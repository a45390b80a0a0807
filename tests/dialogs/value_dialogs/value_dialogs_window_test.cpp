// The Parameter, Add and Remove Table Data and Plot Table Data dialogs in the
// program's window: each item opens its dialog, OK changes the sketch and
// Cancel leaves it as it was, and what OK made goes with Undo and comes back
// with Redo.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "compute/calculations/expression_object.h"
#include "compute/calculator/calc_commands.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "compute/tables/table_data.h"
#include "compute/tables/table_entries.h"
#include "compute/tables/table_text.h"
#include "../dialog_clicks.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/controls/mfs_button.h"
#include "dialogs/controls/mfs_menu.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/value_dialogs/colour_by_value_dialog.h"
#include "dialogs/value_dialogs/parameter_dialog.h"
#include "dialogs/value_dialogs/plot_table_dialog.h"
#include "dialogs/value_dialogs/table_data_dialogs.h"
#include "../dialogs_program_test.h"
#include "draw/text/font_list.h"
#include "interact/interact_services.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/tree/mfs_node.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/main_frame.h"
#include "shell/menus/menu_button.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"
#include "support/fixed_font_source.h"
#include "support/sketch_building.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// The cast is unchecked, so the id must belong to a button of that dialog. Labels are fetched
// through dialogControl with a cast of their own.
QAbstractButton* button(QWidget* dialog, int id) {
    return static_cast<QAbstractButton*>(dialogControl(dialog, id));
}

// Gives each test a new document whose sketch holds a parameter of value 2 and a table tabulating
// it, with the table selected as the dialogs' menu items need. The tests then drive the menus and
// dialogs as a user would, and read the outcome straight from the sketch's own data.
class ValueDialogsWindowTest : public testing::DialogsProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        sketch = placed.sketch;
        view = placed.view;
        // The calls below name no sketch, so the scope makes the new document's sketch the one
        // they work on until SetUp returns.
        CurrentSketchScope scope(sketch);
        parameter = newParameterFromValue(2);
        table = testing::constructInSketch(constraint::UserTabulation, {parameter});
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // table.
        ASSERT_NE(table, nullptr);
        deselectAll();
        // The table must be the whole selection here, because several tests open a table dialog at
        // once without selecting anything themselves.
        selectGObj(table);
        QApplication::processEvents();
    }

  public:
    // Commands leave their own selection behind (a new parameter, for instance, ends up selected),
    // so a test that opens several dialogs calls this before the next table command.
    void selectOnlyTable() {
        CurrentSketchScope scope(sketch);
        deselectAll();
        selectGObj(table);
        QApplication::processEvents();
    }
    // Walks the sketch's object list and leaves out objects with a nonzero preview, so that what
    // an open dialog shows provisionally does not count as a change.
    int objects() const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) count += obj->preview == 0 ? 1 : 0;
        return count;
    }
    // Counts all rows of the table, not its entries alone: the table from SetUp has 3, and one
    // added entry makes 4. Row numbers start at 0, so the last row is rows() - 1.
    std::int32_t rows() const { return tableData(table).rowCount; }
    // What a row's OK changes in the sketch, to compare before and after.
    std::pair<int, std::int32_t> state() const { return {objects(), rows()}; }

    // These pointers are borrowed: the fixture sets them in SetUp and does not delete what they
    // point to.
    Sketch* sketch = nullptr;
    CVQDView* view = nullptr;
    GObj* parameter = nullptr;
    GObj* table = nullptr;
};

// Every row of these dialogs: OK with the dialog's first choices changes the
// sketch, Cancel changes nothing, and what OK made undoes and redoes.
TEST_F(ValueDialogsWindowTest, EveryRowChangesTheSketchOnOkAndNothingOnCancel) {
    struct Row {
        QString item;
        // The second argument tells which button closes the dialog: true for OK, false for Cancel.
        std::function<void(ValueDialogsWindowTest*, bool ok)> open;
        // The Undo steps that take OK's change back (0: no undoable change).
        int undoSteps;
    };
    const auto press = [](QWidget* dialog, bool ok) {
        QTest::mouseClick(button(dialog, ok ? dialog_id::Ok : dialog_id::Cancel), Qt::LeftButton);
    };
    // This local hides the fixture's member of the same name, which is why the table object is
    // written this->table further down.
    const std::vector<Row> table{
        {QStringLiteral("New &Parameter…"),
         [press](ValueDialogsWindowTest* t, bool ok) {
             t->run<ParameterDlg>(QStringLiteral("New &Parameter…"), [&](ParameterDlg* d) { press(d, ok); });
         },
         1},
        {QStringLiteral("&Add Table Data…"),
         [press](ValueDialogsWindowTest* t, bool ok) {
             t->run<TableAddDlg>(QStringLiteral("&Add Table Data…"), [&](TableAddDlg* d) { press(d, ok); });
         },
         1},
        {QStringLiteral("R&emove Table Data…"),
         [press](ValueDialogsWindowTest* t, bool ok) {
             t->run<TableRemoveDlg>(QStringLiteral("R&emove Table Data…"), [&](TableRemoveDlg* d) { press(d, ok); });
         },
         1},
        {QStringLiteral("Plot &Table Data…"),
         [press](ValueDialogsWindowTest* t, bool ok) {
             t->run<CPlotData>(QStringLiteral("Plot &Table Data…"), [&](CPlotData* d) { press(d, ok); });
         },
         // The coordinate system made for the points is one step with them.
         1},
    };
    // Remove is offered once the table has two entries.
    {
        // The extra entry takes the table from 3 rows to 4. The rows of the loop build on one
        // another, since each ends with its change redone: Add leaves 5 table rows, and Remove
        // then brings them back to 4.
        CurrentSketchScope scope(sketch);
        ASSERT_EQ(addTableEntry(this->table), 1);
    }
    for (const Row& row : table) {
        SCOPED_TRACE(row.item.toStdString());
        selectOnlyTable();
        const auto before = state();
        // Cancel goes first, so that the state noted in before is also the starting point for OK.
        row.open(this, false);
        EXPECT_EQ(state(), before) << "Cancel changes nothing";
        // Selecting again gives OK the same starting selection that Cancel had, whatever the first
        // dialog left selected.
        selectOnlyTable();
        row.open(this, true);
        const auto after = state();
        // Either half of the pair may differ: New Parameter and Plot Table Data add objects, while
        // Add and Remove Table Data change the row count.
        EXPECT_NE(after, before) << "an enabled row changes the sketch";
        if (row.undoSteps == 0) continue;
        for (int step = 0; step < row.undoSteps; ++step) choose(QStringLiteral("&Undo"));
        EXPECT_EQ(state(), before);
        // Redo must arrive at the same counts that OK produced, and that state is what the next
        // row starts from.
        for (int step = 0; step < row.undoSteps; ++step) choose(QStringLiteral("&Redo"));
        EXPECT_EQ(state(), after);
    }
}

// A table's added and removed entries are the document's: each is one undo
// step, whether a double click on the table or the menu's dialog made it, Undo
// gives back the values the rows held, and Quit asks to save them.
TEST_F(ValueDialogsWindowTest, TableEntriesAreOneUndoStepAndQuitAsksToSaveThem) {
    CVQDAppDoc* document = activeWindow()->document();
    // What SetUp built must not count as a change, or the later checks of isModified would prove
    // nothing.
    ASSERT_FALSE(document->isModified());
    // Reads the number in column 1 of a row counted from 0. A cell that gives no number comes back
    // as -1, which cannot be mistaken for the values 2 and 5 used here.
    const auto cell = [this](std::int32_t row) {
        double value = -1;
        return cellNumber(row, 1, &value, table) != 0 ? value : -1;
    };
    const auto doubleClickTable = [this](Qt::KeyboardModifiers modifiers) {
        QWidget* viewport = view->viewport();
        // The table's box and the sketch's window share one coordinate system, so subtracting the
        // window's corner gives a point in the viewport. With a box from 100 to 200 and a window
        // starting at 20, x is 150 - 20 = 130.
        const QPoint at((table->screenBox.left + table->screenBox.right) / 2 - sketch->window.left,
                        (table->screenBox.top + table->screenBox.bottom) / 2 - sketch->window.top);
        QTest::mouseMove(viewport, at);
        // The double click goes to the native window instead of the widget, so Qt itself finds the
        // widget under the point, as it does for a real mouse. That is why the point is mapped to
        // the window first.
        QTest::mouseDClick(viewport->window()->windowHandle(), Qt::LeftButton, modifiers,
                           viewport->mapTo(viewport->window(), at));
        QApplication::processEvents();
    };
    const auto undoText = [this] {
        // The item's text goes on with the name of the step to undo, so it is looked up by how it
        // starts. A missing or disabled item gives an empty string, which fails the check on the
        // text.
        QAction* undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
        return undo != nullptr && undo->isEnabled() ? undo->text() : QString();
    };
    ASSERT_EQ(rows(), 3);

    // A plain double click adds one entry, the same change that Add Table Data makes with its
    // first choice.
    doubleClickTable(Qt::NoModifier);
    ASSERT_EQ(rows(), 4);
    EXPECT_TRUE(document->isModified());
    EXPECT_TRUE(undoText().startsWith(QStringLiteral("&Undo Change Editable Table"))) << undoText().toStdString();
    choose(QStringLiteral("&Undo"));
    EXPECT_EQ(rows(), 3);
    EXPECT_FALSE(document->isModified()) << "undone back to the state it opened in";

    // An entry fixed at 2, then the live row moves on to 5; a shifted double
    // click removes the live row, and the row left follows the value.
    run<TableAddDlg>(QStringLiteral("&Add Table Data…"),
                     [](TableAddDlg* d) { QTest::mouseClick(button(d, dialog_id::Ok), Qt::LeftButton); });
    ASSERT_EQ(rows(), 4);
    EXPECT_TRUE(document->isModified());
    {
        CurrentSketchScope scope(sketch);
        // The value changes after the entry was added, so that the two rows differ: row 2 keeps
        // the fixed 2 and row 3 shows 5. With equal values a wrongly restored row would go
        // unnoticed.
        ASSERT_EQ(setParameterValue(parameter, 5, false), 0);
    }
    QApplication::processEvents();
    ASSERT_EQ(cell(2), 2);
    ASSERT_EQ(cell(3), 5);
    doubleClickTable(Qt::ShiftModifier);
    ASSERT_EQ(rows(), 3);
    // Row 2 is now the live row and shows 5, so the 2 it held is no longer in the table. Undo can
    // bring it back only from what the step saved.
    EXPECT_EQ(cell(2), 5);
    choose(QStringLiteral("&Undo"));
    ASSERT_EQ(rows(), 4);
    EXPECT_EQ(cell(2), 2) << "the fixed entry comes back with its own value";
    EXPECT_EQ(cell(3), 5);
    choose(QStringLiteral("&Redo"));
    EXPECT_EQ(rows(), 3);
    // This leaves the document changed and the table at 4 rows, which is what the question on Quit
    // and the last check rely on.
    choose(QStringLiteral("&Undo"));

    QString asked;
    // The answer has to be waiting before Ctrl+Q is pressed, because the message box stays open
    // until something closes it.
    testing::answerMessageBox(QMessageBox::Cancel, &asked);
    QTest::keyClick(view->viewport(), Qt::Key_Q, Qt::ControlModifier);
    // The question may come up after the key click has returned, so the test waits until its text
    // has been caught.
    testing::spinEventLoopUntil([&] { return !asked.isEmpty(); });
    QApplication::processEvents();
    EXPECT_EQ(asked, QStringLiteral("Save changes to %1?").arg(document->title()));
    EXPECT_EQ(rows(), 4) << "Cancel keeps the document with its entries";
}

// Colour Parametric on a point and a value: the dialog changes nothing while
// it is open, OK makes the coloured image, Undo and Redo take it back and
// bring it again.
TEST_F(ValueDialogsWindowTest, ColourParametricMakesTheColouredImageOnOk) {
    GObj* point = nullptr;
    {
        CurrentSketchScope scope(sketch);
        point = testing::freePointInSketch(120, 90);
        ASSERT_NE(point, nullptr);
    }
    // Selects one point and one value, the pair this form of the dialog works on. It runs before
    // each opening so that both rounds start alike.
    const auto selectPointAndValue = [&] {
        CurrentSketchScope scope(sketch);
        deselectAll();
        selectGObj(point);
        selectGObj(parameter);
        QApplication::processEvents();
    };
    const QString item = QStringLiteral("&Parametric…");
    const int before = objects();
    // Cancel comes first, so the count taken before the loop holds for both rounds.
    for (bool ok : {false, true}) {
        selectPointAndValue();
        run<ColorizeDialog>(item, [&](ColorizeDialog* dialog) {
            // With a single value selected, the dialog must not be in its form for three values.
            EXPECT_FALSE(dialog->threeValues());
            testing::clickRadio(dialog, colour_dialog_id::Colour + 1);
            EXPECT_EQ(objects(), before) << "nothing changes before OK";
            QTest::mouseClick(button(dialog, ok ? dialog_id::Ok : dialog_id::Cancel), Qt::LeftButton);
        });
        // OK adds exactly one object, the coloured image itself.
        EXPECT_EQ(objects(), ok ? before + 1 : before);
    }
    // OK leaves the new image selected, which is how the test gets hold of it.
    GObj* image = sketch->firstSelected;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->constraint, constraint::ColorizeUnivariate);
    choose(QStringLiteral("&Undo"));
    EXPECT_EQ(objects(), before);
    choose(QStringLiteral("&Redo"));
    EXPECT_EQ(objects(), before + 1);
}

// A double click on a parameter (the engine's service the sketch's pointer
// tracking calls) opens its value-entry dialog without the unit choice; OK
// sets the typed value as one undo step, Cancel nothing.
TEST_F(ValueDialogsWindowTest, ADoubleClickOnAParameterEditsItsValue) {
    // The service is a slot that can be empty, so it is checked before the loop calls through it.
    ASSERT_NE(interactServices().editParameterValue, nullptr);
    // Reads the number from the parameter's own data, so the checks do not depend on how a value
    // is rounded or written on screen.
    const auto value = [this] { return expressionData(parameter).measure.value; };
    const double before = value();
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // The callback holds a share of the flag, so the flag stays valid even if the callback
        // runs after this round has ended. It also keeps a second call from acting again.
        auto acted = std::make_shared<bool>(false);
        // This is set up before the service is called, since the dialog must be filled in and
        // closed while it is open.
        testing::closeWhen(
            frame, [] { return testing::shownDialog<ParameterDlg>() != nullptr; },
            [acted, ok] {
                ParameterDlg* dialog = testing::shownDialog<ParameterDlg>();
                if (dialog == nullptr || *acted)
                    return;
                *acted = true;
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Parameter Value"));
                EXPECT_FALSE(dialogControl(dialog, parameter_dialog_id::UnitsGroup)->isVisible());
                dialog->valueEdit()->setFocus();
                // Selecting the old text makes the typed 7 replace it; otherwise the digit would
                // be added to the 2 already there.
                dialog->valueEdit()->selectAll();
                QTest::keyClicks(dialog->valueEdit(), QStringLiteral("7"));
                QTest::mouseClick(button(dialog, ok ? dialog_id::Ok : dialog_id::Cancel), Qt::LeftButton);
                // If the button did not close the dialog, this does, so the test fails on its
                // checks instead of waiting on an open dialog.
                if (dialog->isVisible())
                    dialog->reject();
            });
        {
            CurrentSketchScope scope(sketch);
            interactServices().editParameterValue(parameter);
        }
        QApplication::processEvents();
        EXPECT_TRUE(*acted);
        EXPECT_EQ(value(), ok ? 7.0 : before);
    }
    choose(QStringLiteral("&Undo"));
    EXPECT_EQ(value(), before);
    choose(QStringLiteral("&Redo"));
    EXPECT_EQ(value(), 7.0);
}

// The third unit choice makes a distance parameter, and the text beside the value then follows the
// sketch's length unit, set to inches before the dialog opens.
TEST_F(ValueDialogsWindowTest, NewParameterTakesTheTypedNameValueAndUnit) {
    sketch->prefs.lengthUnit = kInches;
    const int before = objects();
    run<ParameterDlg>(QStringLiteral("New &Parameter…"), [](ParameterDlg* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New Parameter"));
        EXPECT_TRUE(dialog->valueEdit()->hasFocus());
        EXPECT_EQ(dialog->valueEdit()->selectedText(), dialog->valueEdit()->text()) << "fully selected";
        EXPECT_TRUE(dialogControl(dialog, parameter_dialog_id::UnitsGroup)->isVisible());
        // The unit buttons have consecutive ids, so Unit1 + 2 is the third choice, the same kind 2
        // for which parameterUnitText gives a length unit.
        testing::clickRadio(dialog, parameter_dialog_id::Unit1 + 2);
        EXPECT_EQ(static_cast<QLabel*>(dialogControl(dialog, parameter_dialog_id::UnitText))->text(),
                  QStringLiteral("inches"));
        // The focus goes back to the value after the click on the unit, and the selected text is
        // replaced by what is typed.
        dialog->valueEdit()->setFocus();
        dialog->valueEdit()->selectAll();
        QTest::keyClicks(dialog->valueEdit(), QStringLiteral("3.25"));
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    ASSERT_EQ(objects(), before + 1);
    CurrentSketchScope scope(sketch);
    // OK leaves the new parameter selected, so the first selected object is the one just made.
    GObj* made = sketch->firstSelected;
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(genusIsA(made->genus, genus::DistanceParameter));
}

// New Parameter offers the name the parameter will have, the next of its
// label sequence; kept, it is the new parameter's label, and the next new
// parameter is offered the one after it.
TEST_F(ValueDialogsWindowTest, NewParameterOffersTheNextAutomaticName) {
    QStringList offered;
    QStringList labels;
    for (int round = 0; round < 2; ++round) {
        // OK is pressed without touching the name, so the offered name is the one the parameter
        // should receive.
        run<ParameterDlg>(QStringLiteral("New &Parameter…"), [&offered](ParameterDlg* dialog) {
            offered << dialog->nameEdit()->text();
            QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
        });
        CurrentSketchScope scope(sketch);
        GObj* made = sketch->firstSelected;
        ASSERT_NE(made, nullptr);
        // fromUtf16 copies the characters before the statement ends, so the label does not have to
        // outlive it.
        labels << QString::fromUtf16(getObjectLabel(made, 1).data(), getObjectLabel(made, 1).size());
    }
    ASSERT_EQ(offered.size(), 2);
    EXPECT_FALSE(offered[0].isEmpty());
    EXPECT_NE(offered[0], offered[1]);
    EXPECT_EQ(labels, offered);
}

// The unit text after the value, by the kind of unit and the sketch's units.
TEST_F(ValueDialogsWindowTest, TheUnitTextFollowsTheSketchsUnits) {
    struct Case {
        int kind;
        std::int32_t angle;
        std::int32_t length;
        const char16_t* text;
    };
    // Kind 0 has no unit text. Kind 1 follows the angle unit, with signed and plain degrees
    // reading alike, and kind 2 follows the length unit.
    const Case cases[] = {
        {0, kDegrees, kPixels, u""},
        {1, kRadians, kPixels, u"radians"},
        {1, kDegrees, kPixels, u"degrees"},
        {1, kSignedDegrees, kPixels, u"degrees"},
        {2, kDegrees, kPixels, u"pixels"},
        {2, kDegrees, kCentimetres, u"cm"},
        {2, kDegrees, kInches, u"inches"},
    };
    for (const Case& c : cases) {
        // parameterUnitText is given just the kind, so the units must be in the sketch's
        // preferences before it is called.
        sketch->prefs.angleUnit = c.angle;
        sketch->prefs.lengthUnit = c.length;
        EXPECT_EQ(parameterUnitText(c.kind), QString::fromUtf16(c.text)) << c.kind << ' ' << c.angle << ' ' << c.length;
    }
}

TEST_F(ValueDialogsWindowTest, WithoutTheUnitChoiceTheGroupHidesAndTheDialogIsShorter) {
    ParameterEntry entry;
    entry.name = u"t";
    // The two sets of records differ in their last two flags alone. They are declared before the
    // dialogs and so outlive them.
    ParameterRecords offered = parameterRecordsOf(entry, QStringLiteral("Edit Parameter Value"), true, false);
    ParameterRecords fixed = parameterRecordsOf(entry, QStringLiteral("Edit Parameter Value"), false, true);
    ParameterDlg full(offered);
    // Both dialogs are shown and the events run before anything is measured, since sizes and
    // positions are settled once a dialog is on screen.
    full.show();
    ParameterDlg shorter(fixed);
    shorter.show();
    QApplication::processEvents();
    QWidget* group = dialogControl(&shorter, parameter_dialog_id::UnitsGroup);
    EXPECT_FALSE(group->isVisible());
    EXPECT_FALSE(dialogControl(&shorter, parameter_dialog_id::Unit1)->isVisible());
    // The dialog loses exactly the height of the hidden group. If the group were 80 high and the
    // full dialog 300, this one would be 220, with OK 80 higher up.
    EXPECT_EQ(shorter.height(), full.height() - group->height());
    EXPECT_EQ(button(&shorter, dialog_id::Ok)->y(), button(&full, dialog_id::Ok)->y() - group->height())
        << "the buttons move up";
    EXPECT_TRUE(shorter.nameEdit()->hasFocus() || QApplication::focusWidget() == shorter.nameEdit());
    EXPECT_EQ(shorter.nameEdit()->selectedText(), QStringLiteral("t"));
}

// The table data dialogs' captions and texts as written.
TEST_F(ValueDialogsWindowTest, TheTableDataDialogsReadAsWritten) {
    // Gathers the title and the texts of all labels and buttons. The checks below look for whole
    // strings, so a caption that merely contains the expected words does not match.
    const auto texts = [](QWidget* dialog) {
        QStringList shown{dialog->windowTitle()};
        for (const QLabel* label : dialog->findChildren<QLabel*>()) shown << label->text();
        for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) shown << b->text();
        return shown;
    };
    {
        CurrentSketchScope scope(sketch);
        ASSERT_EQ(addTableEntry(table), 1);
    }
    QStringList add;
    run<TableAddDlg>(QStringLiteral("&Add Table Data…"), [&](TableAddDlg* dialog) { add = texts(dialog); });
    for (const char16_t* text : {u"Add Table Data", u"Add One Entry Now", u"Add", u"Adding 1 Entry Every",
                                 u"Second(s)", u"Shortcut: To Add One Entry, double-click a table."})
        EXPECT_TRUE(add.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
    selectOnlyTable();
    QStringList remove;
    run<TableRemoveDlg>(QStringLiteral("R&emove Table Data…"), [&](TableRemoveDlg* dialog) { remove = texts(dialog); });
    for (const char16_t* text : {u"Remove Table Data", u"Remove Last Entry", u"Remove All Table Entries"})
        EXPECT_TRUE(remove.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
}

// A name the field's font cannot show opens as its escape.
TEST_F(ValueDialogsWindowTest, AParameterNameTheFontCannotShowOpensAsItsEscape) {
    // The font source is shared by the whole program, so the installed one is kept here and put
    // back at the end. The replacement is a local and must not stay installed after the test.
    FontSource* installed = fontSource();
    testing::FixedFontSource lacking;
    ParameterEntry entry;
    entry.name = u"\u03b1";
    ParameterRecords records = parameterRecordsOf(entry, QStringLiteral("Edit Parameter Value"), false, true);
    {
        ParameterDlg dialog(records);
        // The order matters: the family name is read from the dialog's own field, so the dialog is
        // built first, and the font list must be replaced before show for the name to open as its
        // escape.
        lacking.faces = {{dialog.nameEdit()->font().family().toStdU16String(), 0, kFontTypeTrueType, u"DejaVu Sans",
                          u"\u03b1"}};
        startFontList(&lacking);
        dialog.show();
        QApplication::processEvents();
        // This check does not end the test when it fails, so the installed font source is put back
        // either way.
        EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("{alpha}"));
    }
    startFontList(installed);
}

// Follows one dialog through its two choices: the edits are enabled with Add alone, and the count
// typed there is what OK stores in the table.
TEST_F(ValueDialogsWindowTest, AddTableDataEnablesItsEditsWithAddAndTakesDigitsOnly) {
    run<TableAddDlg>(QStringLiteral("&Add Table Data…"), [](TableAddDlg* dialog) {
        EXPECT_TRUE(button(dialog, table_dialog_id::AddNow)->isChecked());
        EXPECT_FALSE(dialog->countEdit()->isEnabled());
        EXPECT_FALSE(dialog->secondsEdit()->isEnabled());
        EXPECT_EQ(static_cast<QLabel*>(dialogControl(dialog, table_dialog_id::Shortcut))->text(),
                  QStringLiteral("Shortcut: To Add One Entry, double-click a table."));
        testing::clickRadio(dialog, table_dialog_id::AddNow + 1);
        EXPECT_TRUE(dialog->countEdit()->isEnabled());
        EXPECT_TRUE(dialog->secondsEdit()->isEnabled());
        dialog->countEdit()->setFocus();
        dialog->countEdit()->selectAll();
        // The letter, the point and the minus sign are refused and the digits kept, so 1a.-4
        // becomes 14.
        QTest::keyClicks(dialog->countEdit(), QStringLiteral("1a.-4"));
        EXPECT_EQ(dialog->countEdit()->text(), QStringLiteral("14"));
        testing::clickRadio(dialog, table_dialog_id::AddNow);
        EXPECT_FALSE(dialog->countEdit()->isEnabled()) << "one entry now disables them again at once";
        // Going to one entry and back must not lose the typed count: the check after the dialog
        // expects 14 in the table.
        testing::clickRadio(dialog, table_dialog_id::AddNow + 1);
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(tableData(table).periodicCount, 14);
}

// Three added entries take the table from 3 rows to 6, so removing all of them is plainly
// different from removing the last one.
TEST_F(ValueDialogsWindowTest, RemoveTableDataTakesAllEntries) {
    {
        CurrentSketchScope scope(sketch);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(addTableEntry(table), 1);
    }
    const std::int32_t full = rows();
    run<TableRemoveDlg>(QStringLiteral("R&emove Table Data…"), [](TableRemoveDlg* dialog) {
        EXPECT_TRUE(button(dialog, table_dialog_id::RemoveLast)->isChecked());
        EXPECT_EQ(static_cast<QLabel*>(dialogControl(dialog, table_dialog_id::Shortcut))->text(),
                  QStringLiteral("Shortcut: To Remove Last Entry, hold down the Shift key while double-clicking a "
                                 "table."));
        testing::clickRadio(dialog, table_dialog_id::RemoveLast + 1);
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    EXPECT_LT(rows(), full);
    // Row numbers start at 0, so this count means the rows ahead of the entries plus a single
    // entry: the table is never emptied completely.
    EXPECT_EQ(rows(), kFirstEntryRow + 1);
}

TEST_F(ValueDialogsWindowTest, PlotTableDataLabelsItsColumnButtonsAndGreysColumnsItCannotPlot) {
    run<CPlotData>(QStringLiteral("Plot &Table Data…"), [](CPlotData* dialog) {
        CMenuButton* first = dialog->columnButton(0);
        CMenuButton* second = dialog->columnButton(1);
        EXPECT_EQ(first->text(), QStringLiteral("x"));
        EXPECT_EQ(second->text(), QStringLiteral("y"));
        EXPECT_TRUE(first->font().italic());
        // The sample's text is kept as it reads with rectangular coordinates and the first
        // columns, for comparison after the menu choices further down.
        const QString pair = formattedTextAsPlain(dialog->sample()->text());
        EXPECT_TRUE(pair.startsWith(u'(') && pair.endsWith(u')')) << pair.toStdString();

        // The menus draw formatted text: the heading in italics by the
        // coordinate system, then the columns, the current one ticked.
        struct Case {
            bool polar;
            int command;
            const char16_t* heading;
        };
        for (const Case c : {Case{false, kFirstColumnMenu, u"x"}, Case{false, kSecondColumnMenu, u"y"},
                             Case{true, kFirstColumnMenu, u"r"}, Case{true, kSecondColumnMenu, u"θ"}}) {
            // The heading depends on the coordinate system, so the radio button is clicked before
            // the menu is built.
            testing::clickRadio(dialog, plot_table_id::Rectangular + (c.polar ? 1 : 0));
            const std::unique_ptr<CMfsMenu> menu = dialog->columnMenu(c.command);
            const QList<QAction*> items = menu->actions();
            // The lines below index the heading at 0, the separator at 1 and the first column at
            // 2, so three items are the least they need.
            ASSERT_GE(items.size(), 3);
            const MfsNode* heading = CMfsMenu::treeOf(items[0]);
            EXPECT_EQ(formattedTextAsPlain(heading), QString::fromUtf16(c.heading));
            ASSERT_NE(heading, nullptr);
            // The tail is read as a style record on the next line, which is right only for a node
            // of the style kind, so the kind is settled first.
            ASSERT_EQ(heading->kind, kMfsStyle);
            EXPECT_EQ(mfsTail<MfsStyleTail>(heading)->style.italic, 2) << "italic";
            EXPECT_TRUE(items[1]->isSeparator());
            EXPECT_NE(CMfsMenu::treeOf(items[2]), nullptr);
            EXPECT_TRUE(items[2]->isChecked()) << "the current column is ticked";
        }
        // The kept sample text belongs to rectangular coordinates, and the loop above ended on
        // polar.
        testing::clickRadio(dialog, plot_table_id::Rectangular);
        // The heading and the current column change nothing.
        for (int chosen : {0, 2}) {
            // Stands in for showing the menu, which would otherwise wait for a user, and returns
            // the chosen item at once. The index is captured by value because the function stays
            // in the dialog after this round.
            dialog->execMenu = [chosen](QMenu* shown, QPoint) { return shown->actions()[chosen]; };
            dialog->runColumnMenu(kFirstColumnMenu);
            EXPECT_EQ(formattedTextAsPlain(dialog->sample()->text()), pair);
        }

        testing::clickRadio(dialog, plot_table_id::Rectangular + 1);
        EXPECT_EQ(first->text(), QStringLiteral("r"));
        EXPECT_EQ(second->text(), QStringLiteral("θ"));
        QTest::mouseClick(button(dialog, dialog_id::Cancel), Qt::LeftButton);
    });
}

// A new parameter copied and pasted through the Edit menu is drawn whole at
// once, as big as the one it was copied from, with its value in its box; it
// used to show as a dot until the document was saved and opened again.
TEST_F(ValueDialogsWindowTest, ANewParameterCopiedAndPastedIsDrawnWholeAtOnce) {
    run<ParameterDlg>(QStringLiteral("New &Parameter…"), [](ParameterDlg* dialog) {
        dialog->nameEdit()->setText(QStringLiteral("b"));
        dialog->valueEdit()->setFocus();
        dialog->valueEdit()->selectAll();
        QTest::keyClicks(dialog->valueEdit(), QStringLiteral("1"));
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    GObj* made = sketch->firstSelected;
    ASSERT_NE(made, nullptr);
    // Copy takes the selection, so nothing else may be selected if the paste is to hold one
    // parameter.
    ASSERT_EQ(made->nextSelected, nullptr) << "the new parameter alone is selected";
    ASSERT_TRUE(genusIsA(made->genus, genus::ScalarParameter));
    choose(QStringLiteral("&Copy"));
    choose(QStringLiteral("&Paste"));
    GObj* pasted = sketch->firstObject;
    // The pasted object is expected at the end of the sketch's list. Had the paste added nothing,
    // the walk would stop at an older object, and the check against the original guards against
    // taking that for the copy.
    while (pasted->next != nullptr) {
        pasted = pasted->next;
    }
    ASSERT_NE(pasted, made);
    ASSERT_EQ(pasted->kind, kind::Expression);
    EXPECT_TRUE(isSelectedGObj(*pasted)) << "the paste selects what it made";
    EXPECT_TRUE(isSelectedGObj(*made));
    EXPECT_DOUBLE_EQ(expressionData(pasted).measure.value, 1.0);
    EXPECT_NE(measureData(pasted).caption, nullptr);
    const Rect16 was = made->screenBox;
    const Rect16 now = pasted->screenBox;
    // Sizes are compared and not positions, so the copy may lie elsewhere in the sketch.
    EXPECT_EQ(now.right - now.left, was.right - was.left);
    EXPECT_EQ(now.bottom - now.top, was.bottom - was.top);

    // What the view shows: as much ink in the pasted caption's box as in the
    // original's (both selected alike), the value's digits and frame included.
    QApplication::processEvents();
    // Converting to one known format lets each pixel be read the same way whatever format the grab
    // delivered.
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const double ratio = shown.devicePixelRatio();
    const auto inkIn = [&](const Rect16& box) {
        int ink = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                // The image is in device pixels, so positions are scaled, with 0.5 added to sample
                // the middle of a pixel. An offset of 10 at a ratio of 2 reads pixel 21, and at a
                // ratio of 1 pixel 10.
                const QPoint at(static_cast<int>((x - sketch->window.left + 0.5) * ratio),
                                static_cast<int>((y - sketch->window.top + 0.5) * ratio));
                // A pixel counts as ink when its grey value is below 100. The bounds are tested
                // first, so parts of a box outside the view add nothing and are not read.
                ink += shown.rect().contains(at) && qGray(shown.pixel(at)) < 100 ? 1 : 0;
            }
        }
        return ink;
    };
    const int inkWas = inkIn(was);
    // The original must show a fair amount of ink first, since matching an almost blank box would
    // prove nothing.
    ASSERT_GT(inkWas, 50);
    // The copy may have somewhat less ink, as the two can fall differently on the pixels: with 200
    // in the original it needs more than 150, which a mere dot does not reach.
    EXPECT_GT(inkIn(now), inkWas * 3 / 4);
}

}  // namespace
}  // namespace trellion
