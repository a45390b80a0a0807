// The calculator in the program's window: Calculate, New Function, Plot New
// Function and editing a definition (by the menu and by a double click)
// open it; the keypad and the keyboard enter tokens, the preview says what
// the expression is, the menus insert values and functions, the divider and
// the plain-calculation layout keep their rules, a click on a value in the
// sketch goes in, and OK, Cancel, Undo and Redo do what they should.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QFontMetrics>
#include <QTest>
#include <functional>
#include <map>
#include <memory>

#include "commands/rows/command_entries.h"
#include "compute/calculations/expression_object.h"
#include "compute/calculator/calc_commands.h"
#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_menus.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/parameters/parameters.h"
#include "core/memory/list_arena.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "support/token_rows.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/value_dialogs/calc_dialog.h"
#include "dialogs/value_dialogs/parameter_dialog.h"
#include "../dialogs_program_test.h"
#include "interact/picking/object_pick.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "shell/frames/main_frame.h"
#include "shell/menus/menu_button.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/image_compare.h"
#include "support/sketch_building.h"

namespace trellion {
namespace {

using namespace calc_dialog_id;

// The calculator or the Parameter dialog, whichever is open.
CVQDDialog* openValueDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<CVQDDialog*>(widget);
            dialog != nullptr && dialog->isVisible() &&
            (dynamic_cast<CCalcDialog*>(dialog) != nullptr || dynamic_cast<ParameterDlg*>(dialog) != nullptr))
            return dialog;
    return nullptr;
}

CCalcDialog* openCalculator() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<CCalcDialog*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
    return nullptr;
}

QPushButton* button(QWidget* dialog, int id) {
    return static_cast<QPushButton*>(dialogControl(dialog, id));
}

class CalcDialogWindowTest : public testing::DialogsProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void afterExit() override {
        setCalculatorObjectFinder({});
        DialogsProgramTest::afterExit();
    }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        sketch = placed.sketch;
        view = placed.view;
        CurrentSketchScope scope(sketch);
        value = newParameterFromValue(2);
        deselectAll();
        QApplication::processEvents();
    }

  public:
    // Chooses the item and runs `act` on the calculator; a calculator still
    // open afterwards is cancelled.
    void calculate(const QString& item, const std::function<void(CCalcDialog*)>& act) {
        QAction* action = testing::menuItemStartingWith(frame, item);
        ASSERT_NE(action, nullptr) << item.toStdString();
        ASSERT_TRUE(action->isEnabled()) << item.toStdString();
        whenOpen(act);
        action->trigger();
        QApplication::processEvents();
    }
    void whenOpen(const std::function<void(CCalcDialog*)>& act) {
        auto acted = std::make_shared<bool>(false);
        testing::closeWhen(
            frame, [] { return openCalculator() != nullptr; },
            [acted, act] {
                CCalcDialog* dialog = openCalculator();
                if (dialog == nullptr || *acted) return;
                *acted = true;
                // Keys typed before the dialog is the active window can reach
                // the main window's shortcuts (Ctrl+A is Select All there).
                // Acts even when it never becomes active: a window manager may not raise it.
                (void)QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }, 5000);
                act(dialog);
                if (dialog->isVisible()) dialog->reject();
            });
    }
    int objects() const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) count += obj->preview == 0 ? 1 : 0;
        return count;
    }
    GObj* lastExpression() const {
        GObj* found = nullptr;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (obj->kind == kind::Expression && obj != value && obj->preview == 0) found = obj;
        return found;
    }
    static std::vector<ExprToken> tokensOf(const GObj* obj) {
        if (obj == nullptr) return {};
        const CalcTokens& row = expressionData(obj).tokens;
        return {row.tokens, row.tokens + row.count};
    }
    static void type(CCalcDialog* dialog, const QString& keys) { QTest::keyClicks(dialog->line(), keys); }

    Sketch* sketch = nullptr;
    CVQDView* view = nullptr;
    GObj* value = nullptr;
};

// Each calculator row: Cancel changes nothing; OK makes (or changes) the
// object, which one Undo takes back and Redo brings again.
TEST_F(CalcDialogWindowTest, EveryCalculatorRowChangesTheSketchOnOkAndNothingOnCancel) {
    struct Row {
        QString item;
        QString typed;
        bool selectsLast;  // edits the expression made last
        // The Undo steps that take OK's change back: the coordinate system a
        // plot needs is one step with it.
        int undoSteps = 1;
        // Edits the parameter instead.
        bool selectsValue = false;
    };
    const Row rows[] = {
        {QStringLiteral("Calc&ulate…"), QStringLiteral("1+2"), false},
        {QStringLiteral("&New Function…"), QStringLiteral("x*2"), false},
        {QStringLiteral("Plot New &Function…"), QStringLiteral("x^2"), false},
        {QStringLiteral("&Edit Function…"), QStringLiteral("+1"), true},
        {QStringLiteral("&Edit Parameter…"), QStringLiteral("+1"), false, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item.toStdString());
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            if (row.selectsLast) selectGObj(lastExpression());
            if (row.selectsValue) selectGObj(value);
            QApplication::processEvents();
        }
        const auto state = [this, &row] {
            return std::pair(objects(), tokensOf(row.selectsValue ? value : lastExpression()));
        };
        const auto before = state();
        calculate(row.item, [&](CCalcDialog* dialog) {
            type(dialog, row.typed);
            QTest::mouseClick(button(dialog, dialog_id::Cancel), Qt::LeftButton);
        });
        EXPECT_EQ(state(), before) << "Cancel changes nothing";
        calculate(row.item, [&](CCalcDialog* dialog) {
            QTest::keyClick(dialog->line(), Qt::Key_End);
            type(dialog, row.typed);
            EXPECT_TRUE(button(dialog, dialog_id::Ok)->isEnabled());
            QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
        });
        const auto after = state();
        EXPECT_NE(after, before) << "OK changes the sketch";
        for (int step = 0; step < row.undoSteps; ++step) choose(QStringLiteral("&Undo"));
        EXPECT_EQ(state(), before);
        for (int step = 0; step < row.undoSteps; ++step) choose(QStringLiteral("&Redo"));
        EXPECT_EQ(state(), after);
    }
}

// A double click with the arrow on a calculation or a function opens it in
// the calculator, on a parameter the value-entry dialog: Cancel changes
// nothing, OK changes the definition as one step that Undo takes back and
// Redo brings again.
TEST_F(CalcDialogWindowTest, ADoubleClickInTheSketchEditsADefinitionOrAParameterValue) {
    calculate(QStringLiteral("Calc&ulate…"), [](CCalcDialog* dialog) {
        type(dialog, QStringLiteral("1+2"));
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    GObj* calculation = lastExpression();
    calculate(QStringLiteral("&New Function…"), [](CCalcDialog* dialog) {
        type(dialog, QStringLiteral("x*2"));
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    GObj* function = lastExpression();
    ASSERT_NE(calculation, nullptr);
    ASSERT_NE(function, nullptr);
    ASSERT_NE(calculation, function);
    {
        // New values all start at the sketch's top left: stack them apart.
        CurrentSketchScope scope(sketch);
        int below = 40;
        for (GObj* obj : {calculation, function}) {
            obj->screenBox.top = static_cast<std::int16_t>(obj->screenBox.top + below);
            obj->screenBox.bottom = static_cast<std::int16_t>(obj->screenBox.bottom + below);
            refreshGObj(obj);
            below += 40;
        }
        QApplication::processEvents();
    }
    struct Row {
        GObj* object;
        QString title;
        // Types into the dialog that opens and presses OK or Cancel.
        std::function<void(CVQDDialog*, bool ok)> edit;
    };
    const auto inCalculator = [](CVQDDialog* dialog, bool ok) {
        auto* calc = dynamic_cast<CCalcDialog*>(dialog);
        ASSERT_NE(calc, nullptr);
        QTest::keyClick(calc->line(), Qt::Key_End);
        type(calc, QStringLiteral("+1"));
        QTest::mouseClick(button(calc, ok ? dialog_id::Ok : dialog_id::Cancel), Qt::LeftButton);
    };
    const Row rows[] = {
        {calculation, QStringLiteral("Edit Calculation"), inCalculator},
        {function, QStringLiteral("Edit Function"), inCalculator},
        {value, QStringLiteral("Edit Parameter Value"),
         [](CVQDDialog* dialog, bool ok) {
             auto* parameter = dynamic_cast<ParameterDlg*>(dialog);
             ASSERT_NE(parameter, nullptr);
             parameter->valueEdit()->selectAll();
             QTest::keyClicks(parameter->valueEdit(), QStringLiteral("7"));
             QTest::mouseClick(button(parameter, ok ? dialog_id::Ok : dialog_id::Cancel), Qt::LeftButton);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        GObj* obj = row.object;
        const auto state = [obj] { return std::pair(tokensOf(obj), expressionData(obj).measure.value); };
        const auto before = state();
        for (bool ok : {false, true}) {
            {
                CurrentSketchScope scope(sketch);
                deselectAll();
                QApplication::processEvents();
            }
            // Near the left end: off a parameter's value, which a click edits in place.
            const Rect16 box = obj->screenBox;
            const QPoint at(box.left + 4 - sketch->window.left, (box.top + box.bottom) / 2 - sketch->window.top);
            auto opened = std::make_shared<QString>();
            const auto edit = row.edit;
            testing::closeWhen(
                frame, [] { return openValueDialog() != nullptr; },
                [opened, edit, ok] {
                    CVQDDialog* dialog = openValueDialog();
                    if (dialog == nullptr || !opened->isEmpty()) return;
                    *opened = dialog->windowTitle();
                    edit(dialog, ok);
                    if (dialog->isVisible()) dialog->reject();
                });
            // As the window system gives it: press, release, press, release.
            QWidget* viewport = view->viewport();
            QTest::mouseDClick(viewport->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               viewport->mapTo(viewport->window(), at));
            QApplication::processEvents();
            EXPECT_EQ(*opened, row.title);
            if (!ok) {
                EXPECT_EQ(state(), before) << "Cancel changes nothing";
            }
        }
        const auto after = state();
        EXPECT_NE(after, before) << "OK changes the definition";
        choose(QStringLiteral("&Undo"));
        EXPECT_EQ(state(), before);
        choose(QStringLiteral("&Redo"));
        EXPECT_EQ(state(), after);
    }
}

TEST_F(CalcDialogWindowTest, TheKeypadEntersItsTokensAndBackspaceFlashes) {
    calculate(QStringLiteral("&New Function…"), [](CCalcDialog* dialog) {
        struct Case {
            int key;
            ExprToken token;
        };
        // Each key after a token that takes it; "(" brings its ")" along.
        // Digits, the point and the brackets enter id - 1080, the operators
        // 0x1000 to 0x1004, the variable 15.
        const Case cases[] = {{1081, 1},      {1082, 2},      {1090, 10},     {1085, 5},      {1086, 6},
                              {1093, 0x1000}, {1091, 11},     {1099, 15},     {1094, 0x1001}, {1089, 9},
                              {1088, 8},      {1092, 12},     {1095, 0x1002}, {1080, 0},      {1084, 4},
                              {1096, 0x1003}, {1087, 7},      {1097, 0x1004}, {1083, 3}};
        for (const Case& c : cases) {
            QTest::mouseClick(dialog->key(c.key), Qt::LeftButton);
            ASSERT_GT(calcCaret(), 0);
            ASSERT_EQ(calcRowTokens()[static_cast<std::size_t>(calcCaret() - 1)], c.token) << c.key;
        }
        std::vector<ExprToken> expected = calcRowTokens();
        QTest::keyClick(dialog->line(), Qt::Key_Backspace);
        expected.erase(expected.begin() + (calcCaret()));
        EXPECT_EQ(calcRowTokens(), expected);
        EXPECT_TRUE(dialog->key(Backspace)->flashing());
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->key(Backspace)->flashing(); }, 60000));
        // Delete takes the token after the caret and flashes nothing.
        QTest::keyClick(dialog->line(), Qt::Key_Home);
        EXPECT_EQ(calcCaret(), 0);
        QTest::keyClick(dialog->line(), Qt::Key_Delete);
        expected.erase(expected.begin());
        EXPECT_EQ(calcRowTokens(), expected);
        for (const auto& row : {1080, 1090, 1093, 1098, 1099}) EXPECT_FALSE(dialog->key(row)->flashing());
        QTest::keyClick(dialog->line(), Qt::Key_Right);
        EXPECT_EQ(calcCaret(), 1);
        QTest::keyClick(dialog->line(), Qt::Key_End);
        EXPECT_EQ(calcCaret(), static_cast<int>(expected.size()));
        QTest::keyClick(dialog->line(), Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_EQ(calcAnchor(), static_cast<int>(expected.size()));
        EXPECT_EQ(calcCaret(), static_cast<int>(expected.size()) - 1);
        // A typed digit flashes its key.
        QTest::keyClick(dialog->line(), Qt::Key_End);
        QTest::keyClicks(dialog->line(), QStringLiteral("4"));
        EXPECT_TRUE(dialog->key(1084)->flashing());
    });
}

// A function typed as one writes it, its "(" and all, reads as typed: the
// "(" after the name is the function's own, not a second pair inside it.
TEST_F(CalcDialogWindowTest, AFunctionTypedWithItsParenthesisReadsAsTyped) {
    calculate(QStringLiteral("&New Function…"), [](CCalcDialog* dialog) {
        type(dialog, QStringLiteral("sin(2765*x)"));
        EXPECT_EQ(calcRowTokens(), testing::tokensOf("sin(2765*x)"));
        EXPECT_EQ(calcCaret(), static_cast<int>(calcRowTokens().size()));
    });
}

// The backspace key deletes as the Backspace key does; the key flashes when
// the keyboard deletes, for a tenth of a second. Up and Down move the caret
// between a fraction's numerator and denominator.
TEST_F(CalcDialogWindowTest, BackspaceFlashesItsKeyForATenthOfASecondAndUpAndDownCrossAFraction) {
    calculate(QStringLiteral("&New Function…"), [](CCalcDialog* dialog) {
        type(dialog, QStringLiteral("123"));
        QTest::mouseClick(dialog->key(Backspace), Qt::LeftButton);
        EXPECT_EQ(calcRowTokens(), (std::vector<ExprToken>{1, 2}));
        EXPECT_FALSE(dialog->key(Backspace)->flashing()) << "a click does not flash";
        QTest::keyClick(dialog->line(), Qt::Key_Backspace);
        EXPECT_EQ(calcRowTokens(), (std::vector<ExprToken>{1}));
        KeypadKey* backspace = dialog->key(Backspace);
        ASSERT_TRUE(backspace->flashing());
        EXPECT_TRUE(backspace->isDown());
        // The flash lasts a tenth of a second on the key's own timer.
        const QTimer& flash = backspace->flashTimer();
        EXPECT_TRUE(flash.isActive());
        EXPECT_TRUE(flash.isSingleShot());
        EXPECT_EQ(flash.interval(), 100);
        EXPECT_TRUE(QTest::qWaitFor([backspace] { return !backspace->flashing(); }, 60000));
        EXPECT_FALSE(backspace->isDown());
        EXPECT_FALSE(flash.isActive());

        type(dialog, QStringLiteral("2/34"));
        QTest::keyClick(dialog->line(), Qt::Key_Up);
        EXPECT_LE(calcCaret(), 2) << "up into the numerator";
        QTest::keyClick(dialog->line(), Qt::Key_Down);
        const int below = calcCaret();
        EXPECT_GT(below, 3) << "down into the denominator";
        QTest::keyClick(dialog->line(), Qt::Key_Up, Qt::ShiftModifier);
        EXPECT_LE(calcCaret(), 2);
        EXPECT_EQ(calcAnchor(), below) << "Shift keeps the anchor";
    });
}

// Growing the calculator moves the keys, the menu buttons and the push
// buttons down and half as far right, widens the expression line and moves
// it down, and gives the height to the preview; shrinking it back puts
// every control back.
TEST_F(CalcDialogWindowTest, TheLayoutFollowsAResizeAndComesBackWithIt) {
    calculate(QStringLiteral("&New Function…"), [](CCalcDialog* dialog) {
        std::vector<int> moving;
        for (int id = FirstDigit; id <= Variable; ++id) moving.push_back(id);
        for (int id : {ValuesMenu, FunctionsMenu, UnitsMenu, EquationMenu, int(dialog_id::Help), int(dialog_id::Cancel),
                       int(dialog_id::Ok)})
            moving.push_back(id);
        std::vector<int> all = moving;
        for (int id : {Line, LineFrame, Preview, PreviewFrame, Message}) all.push_back(id);
        const auto geometries = [dialog, &all] {
            std::map<int, QRect> at;
            for (int id : all) at[id] = dialogControl(dialog, id)->geometry();
            return at;
        };
        const auto first = geometries();
        const QSize size = dialog->size();
        dialog->resize(size + QSize(40, 60));
        const auto grown = geometries();
        for (int id : moving) {
            SCOPED_TRACE(id);
            EXPECT_EQ(grown.at(id).size(), first.at(id).size());
            EXPECT_NEAR(grown.at(id).left() - first.at(id).left(), 20, 1);
            EXPECT_EQ(grown.at(id).top() - first.at(id).top(), 60);
        }
        for (int id : {Line, LineFrame}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(grown.at(id), first.at(id).translated(0, 60).adjusted(0, 0, 40, 0));
        }
        for (int id : {Preview, PreviewFrame}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(grown.at(id), first.at(id).adjusted(0, 0, 40, 60));
        }
        EXPECT_NEAR(grown.at(Message).left() - first.at(Message).left(), 20, 1);
        EXPECT_EQ(grown.at(Message).top(), first.at(Message).top());
        EXPECT_EQ(grown.at(Message).height(), first.at(Message).height() + 60);
        // Back to the first size: centred controls may keep the pixel the
        // halving of an even change rounds by.
        dialog->resize(size);
        const auto back = geometries();
        for (int id : all) {
            SCOPED_TRACE(id);
            EXPECT_EQ(back.at(id).size(), first.at(id).size());
            EXPECT_EQ(back.at(id).top(), first.at(id).top());
            EXPECT_NEAR(back.at(id).left(), first.at(id).left(), 1);
        }
    });
}

TEST_F(CalcDialogWindowTest, ThePreviewExplainsAnEmptyOrTooComplexExpression) {
    calculate(QStringLiteral("Calc&ulate…"), [](CCalcDialog* dialog) {
        EXPECT_FALSE(dialog->preview()->isVisible());
        ASSERT_TRUE(dialog->message()->isVisible());
        EXPECT_EQ(dialog->message()->text(),
                  QStringLiteral("\nCreate an expression using the keypad\nor keyboard and pop-up menus,\nor insert "
                                 "existing values and functions\nby clicking them in the sketch."));
        EXPECT_FALSE(button(dialog, dialog_id::Ok)->isEnabled());
        QTest::keyClicks(dialog->line(), QStringLiteral("1+2"));
        EXPECT_TRUE(dialog->preview()->isVisible());
        EXPECT_FALSE(dialog->message()->isVisible());
        EXPECT_TRUE(dialog->preview()->text().contains(QStringLiteral("3"))) << dialog->preview()->text().toStdString();
        EXPECT_TRUE(button(dialog, dialog_id::Ok)->isDefault());
        QTest::keyClick(dialog->line(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog->line(), Qt::Key_Delete);
        // The line hands its edit to the calculator's tokens on the event loop.
        testing::spinEventLoopUntil([] { return calcTokenCount() == 0; });
        EXPECT_EQ(calcTokenCount(), 0) << "select all, then delete";
        for (int i = 0; i < 40; ++i) QTest::keyClick(dialog->line(), Qt::Key_ParenLeft);
        EXPECT_EQ(dialog->message()->text(),
                  QStringLiteral("\nThat expression is too complex.\nPlease simplify it or break it\ninto multiple "
                                 "expressions."));
    });
}

// The first letters of a name that several names begin with insert nothing
// yet: once the typing pauses, the names they may go on to show in place of
// the preview, in an empty line too (New Function's line starts empty).
TEST_F(CalcDialogWindowTest, TheNamesATypedBeginningMayGoOnToShowInAnEmptyLine) {
    for (const QString& item : {QStringLiteral("Calc&ulate…"), QStringLiteral("&New Function…")}) {
        SCOPED_TRACE(item.toStdString());
        calculate(item, [this](CCalcDialog* dialog) {
            ASSERT_EQ(calcTokenCount(), 0);
            // "s" begins sin, sqrt and sgn.
            QTest::keyClicks(dialog->line(), QStringLiteral("s"));
            EXPECT_EQ(calcTokenCount(), 0) << "nothing chosen yet";
            clock.advance(600);
            testing::spinEventLoopUntil([dialog] { return dialog->preview()->isVisible(); }, 3000);
            ASSERT_TRUE(dialog->preview()->isVisible())
                << "the line shows nothing of the typed name";
            EXPECT_FALSE(dialog->message()->isVisible());
            EXPECT_TRUE(dialog->preview()->text().contains(QStringLiteral("sqrt")))
                << dialog->preview()->text().toStdString();
            // Going on to a whole name inserts it.
            QTest::keyClicks(dialog->line(), QStringLiteral("qrt"));
            EXPECT_GT(calcTokenCount(), 0);
        });
    }
}

TEST_F(CalcDialogWindowTest, APlainCalculationHasNoVariableKeyOrEquationAndAWideZero) {
    calculate(QStringLiteral("Calc&ulate…"), [](CCalcDialog* dialog) {
        EXPECT_FALSE(dialog->key(Variable)->isVisible());
        EXPECT_FALSE(dialog->menuButton(EquationMenu)->isVisible());
        EXPECT_EQ(dialog->key(DecimalPoint)->geometry().left(), dialog->key(Variable)->geometry().left());
        EXPECT_GT(dialog->key(FirstDigit)->width(), 2 * dialog->key(1081)->width());
        EXPECT_EQ(dialog->key(FirstDigit)->geometry().right(), dialog->key(1082)->geometry().right());
    });
    calculate(QStringLiteral("&New Function…"), [](CCalcDialog* dialog) {
        EXPECT_TRUE(dialog->key(Variable)->isVisible());
        EXPECT_TRUE(dialog->menuButton(EquationMenu)->isVisible());
        EXPECT_EQ(dialog->key(FirstDigit)->width(), dialog->key(1081)->width());
    });
}

TEST_F(CalcDialogWindowTest, UnderACommaLocaleThePointKeyShowsACommaAndACommaTypesThePoint) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    calculate(QStringLiteral("Calc&ulate…"), [](CCalcDialog* dialog) {
        EXPECT_EQ(dialog->key(DecimalPoint)->text(), QStringLiteral(","));
        QTest::keyClicks(dialog->line(), QStringLiteral("1,5"));
        EXPECT_EQ(calcRowTokens(), (std::vector<ExprToken>{1, kTokenDecimalPoint, 5}));
        EXPECT_TRUE(dialog->key(DecimalPoint)->flashing());
    });
    QLocale::setDefault(before);
}

TEST_F(CalcDialogWindowTest, TheMenusInsertAndTheEquationMenuChangesTheVariable) {
    calculate(QStringLiteral("&New Function…"), [](CCalcDialog* dialog) {
        QMenu functions;
        dialog->fillMenu(FunctionsMenu, &functions);
        const QList<QAction*> items = functions.actions();
        qsizetype arctan = -1;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i]->text().contains(QStringLiteral("rctan"), Qt::CaseInsensitive)) arctan = i;
        ASSERT_GE(arctan, 0);
        ASSERT_LT(arctan + 1, items.size());
        EXPECT_TRUE(items[arctan + 1]->isSeparator()) << "a separator after Arctan";

        // Equation: the fourth form makes θ a function of r.
        dialog->execMenu = [](QMenu* menu, QPoint) {
            QAction* last = nullptr;
            for (QAction* item : menu->actions())
                if (!item->isSeparator() && item->isEnabled()) last = item;
            return last;
        };
        dialog->runMenu(EquationMenu);
        EXPECT_EQ(calcForm(), 3);
        EXPECT_EQ(dialog->key(Variable)->text(), QStringLiteral("r"));
        QMenu values;
        dialog->fillMenu(ValuesMenu, &values);
        ASSERT_GE(values.actions().size(), 3);
        EXPECT_EQ(values.actions()[2]->text(), QStringLiteral("r")) << "the variable comes first";
        EXPECT_TRUE(values.actions()[2]->font().italic());
    });
}

TEST_F(CalcDialogWindowTest, TheDividerKeepsThirtySixPixelsOnEachSide) {
    calculate(QStringLiteral("Calc&ulate…"), [](CCalcDialog* dialog) {
        QWidget* frame = dialogControl(dialog, PreviewFrame);
        const int lineTop = dialog->line()->geometry().top();
        dialog->moveDivider(-10);
        EXPECT_EQ(dialog->line()->geometry().top(), lineTop - 10);
        dialog->moveDivider(-1000);
        EXPECT_EQ(frame->height(), 36);
        dialog->moveDivider(1000);
        EXPECT_EQ(dialog->line()->height(), 36);
        // Dragging in the band between them moves it too.
        dialog->moveDivider(-20);
        const QPoint band((frame->geometry().left() + frame->geometry().right()) / 2,
                          (frame->geometry().bottom() + dialog->line()->geometry().top()) / 2);
        const int top = dialog->line()->geometry().top();
        QTest::mousePress(dialog, Qt::LeftButton, Qt::NoModifier, band);
        QTest::mouseMove(dialog, band - QPoint(0, 5));
        QTest::mouseRelease(dialog, Qt::LeftButton, Qt::NoModifier, band - QPoint(0, 5));
        EXPECT_EQ(dialog->line()->geometry().top(), top - 5);
        dialog->resize(dialog->width() + 40, dialog->height() + 60);
        EXPECT_GE(frame->height(), kCalcDividerMinimum);
        EXPECT_GE(dialog->line()->height(), kCalcDividerMinimum);
    });
}

TEST_F(CalcDialogWindowTest, APickedValueGoesInAndTheEditedObjectIsRefused) {
    setCalculatorObjectFinder([this](QPointF) { return value; });
    calculate(QStringLiteral("Calc&ulate…"), [this](CCalcDialog* dialog) {
        EXPECT_TRUE(dialog->insertPicked(value));
        ASSERT_EQ(calcTokenCount(), 1);
        EXPECT_EQ(calcRowTokens()[0] & kTokenClassMask, 0x6000);
        EXPECT_TRUE(dialog->preview()->isVisible());
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    GObj* made = lastExpression();
    ASSERT_NE(made, nullptr);
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
        selectGObj(made);
        QApplication::processEvents();
    }
    // A calculation that uses it.
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
        QApplication::processEvents();
    }
    calculate(QStringLiteral("Calc&ulate…"), [made](CCalcDialog* dialog) {
        EXPECT_TRUE(dialog->insertPicked(made));
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    GObj* dependent = lastExpression();
    ASSERT_NE(dependent, made);
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
        selectGObj(made);
        QApplication::processEvents();
    }
    calculate(QStringLiteral("&Edit Calculation…"), [this, made, dependent](CCalcDialog* dialog) {
        const int count = calcTokenCount();
        int beeped = beeps();
        EXPECT_FALSE(dialog->insertPicked(made)) << "an expression cannot use itself";
        EXPECT_EQ(beeps(), ++beeped);
        EXPECT_FALSE(dialog->insertPicked(dependent)) << "nor what depends on it";
        EXPECT_EQ(beeps(), ++beeped);
        EXPECT_EQ(calcTokenCount(), count);
    });
}

// The program's own picking: the value under the pointer is highlighted as
// the target, a click puts it in, and closing the calculator takes the
// highlight off.
TEST_F(CalcDialogWindowTest, AClickOnAValueInTheSketchPutsItIn) {
    const QPoint at(value->screenBox.left + (value->screenBox.right - value->screenBox.left) / 2 - sketch->window.left,
                    value->screenBox.top + (value->screenBox.bottom - value->screenBox.top) / 2 - sketch->window.top);
    calculate(QStringLiteral("Calc&ulate…"), [this, at](CCalcDialog* dialog) {
        QTest::mouseMove(view->viewport(), at);
        QApplication::processEvents();
        EXPECT_NE(value->highlightBits & kHighlighted, 0) << "the target under the pointer";
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        ASSERT_EQ(calcTokenCount(), 1);
        EXPECT_EQ(calcRowTokens()[0] & kTokenClassMask, 0x6000);
        QTest::mouseClick(button(dialog, dialog_id::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(value->highlightBits & kHighlighted, 0);
}

// While the Values menu is open, the value of the hovered item shows
// highlighted in the sketch; closing the menu takes the highlight off.
TEST_F(CalcDialogWindowTest, AHoveredValuesMenuItemHighlightsItsObject) {
    calculate(QStringLiteral("Calc&ulate…"), [this](CCalcDialog* dialog) {
        // A value the expression uses is among the menu's values.
        ASSERT_TRUE(dialog->insertPicked(value));
        bool hovered = false;
        dialog->execMenu = [this, &hovered](QMenu* menu, QPoint) -> QAction* {
            for (QAction* item : menu->actions()) {
                const CalcMenuEntry* entry =
                    item->data().isValid() ? findCalcMenuEntry(item->data().toInt()) : nullptr;
                if (entry == nullptr || entry->object != value) continue;
                item->hover();
                hovered = true;
                EXPECT_EQ(highlightedObject(), value);
                EXPECT_NE(value->highlightBits & kHighlighted, 0);
            }
            return nullptr;
        };
        dialog->runMenu(ValuesMenu);
        EXPECT_TRUE(hovered) << "the value is in the menu";
        EXPECT_EQ(highlightedObject(), nullptr);
        EXPECT_EQ(value->highlightBits & kHighlighted, 0);
    });
}

// A selected value is offered in the Values menu of a new calculation; one
// the expression does not use does not become its parent.
TEST_F(CalcDialogWindowTest, ASelectedValueIsOfferedButOnlyAUsedOneBecomesAParent) {
    for (bool use : {false, true}) {
        SCOPED_TRACE(use ? "used" : "unused");
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            selectGObj(value);
            QApplication::processEvents();
        }
        calculate(QStringLiteral("Calc&ulate…"), [this, use](CCalcDialog* dialog) {
            QMenu values;
            dialog->fillMenu(ValuesMenu, &values);
            QAction* offered = nullptr;
            for (QAction* item : values.actions()) {
                const CalcMenuEntry* entry =
                    item->data().isValid() ? findCalcMenuEntry(item->data().toInt()) : nullptr;
                if (entry != nullptr && entry->object == value) offered = item;
            }
            ASSERT_NE(offered, nullptr);
            dialog->execMenu = [use, offered](QMenu* menu, QPoint) -> QAction* {
                if (!use) return nullptr;
                for (QAction* item : menu->actions())
                    if (item->text() == offered->text()) return item;
                return nullptr;
            };
            dialog->runMenu(ValuesMenu);
            QTest::keyClicks(dialog->line(), use ? QStringLiteral("+1") : QStringLiteral("1+2"));
            QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
        });
        GObj* made = lastExpression();
        ASSERT_NE(made, nullptr);
        CurrentSketchScope scope(sketch);
        std::vector<GObj*> parents;
        for (GObj* parent : listPointers<GObj>(made->parents)) parents.push_back(parent);
        EXPECT_EQ(parents, use ? std::vector<GObj*>{value} : std::vector<GObj*>{});
    }
}

// A call of a function shows the function's value in the preview, whatever
// else the calculator offers before it (here the selected parameter).
TEST_F(CalcDialogWindowTest, ThePreviewOfAFunctionCallIsTheFunctionsValue) {
    GObj* f = nullptr;
    {
        CurrentSketchScope scope(sketch);
        f = testing::functionInSketch("m0*x^2-3", {value});  // 2·x² − 3
        ASSERT_NE(f, nullptr);
        deselectAll();
        selectGObj(value);
        QApplication::processEvents();
    }
    calculate(QStringLiteral("Calc&ulate…"), [f](CCalcDialog* dialog) {
        ASSERT_TRUE(dialog->insertPicked(f));
        type(dialog, QStringLiteral("3"));
        EXPECT_TRUE(dialog->preview()->text().endsWith(QStringLiteral(" = 15.00"))) << dialog->preview()->text().toStdString();
    });
}

// A calculation on a calculation shown by its definition keeps that
// definition's grouping, in the preview and in the caption.
TEST_F(CalcDialogWindowTest, ACalculationOnASumKeepsTheSumTogether) {
    calculate(QStringLiteral("Calc&ulate…"), [this](CCalcDialog* dialog) {
        ASSERT_TRUE(dialog->insertPicked(value));
        type(dialog, QStringLiteral("*"));
        ASSERT_TRUE(dialog->insertPicked(value));
        type(dialog, QStringLiteral("+1"));
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    GObj* sum = lastExpression();  // 2·2 + 1
    ASSERT_NE(sum, nullptr);
    QString preview;
    calculate(QStringLiteral("Calc&ulate…"), [sum, &preview](CCalcDialog* dialog) {
        type(dialog, QStringLiteral("5-"));
        ASSERT_TRUE(dialog->insertPicked(sum));
        preview = dialog->preview()->text();
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    GObj* difference = lastExpression();
    ASSERT_NE(difference, sum);
    EXPECT_TRUE(preview.contains(QRegularExpression(QStringLiteral("^5 . \\(.+\\+ ?1\\) = 0.00$")))) << preview.toStdString();
    MfsWriteOptions options;
    const MfsNode* caption = expressionData(difference).measure.caption;
    ASSERT_NE(caption, nullptr);
    std::string bytes(writeMfsPlainText(caption, nullptr, &options), '\0');
    writeMfsPlainText(caption, bytes.data(), &options);
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\(.+\\+ ?1\\)")))) << text.toStdString();
}

// The Undo item names what was made: a calculation as a calculation and a
// coordinate as a coordinate, whatever measurement genus their units give them.
TEST_F(CalcDialogWindowTest, UndoNamesACalculationAndACoordinateByWhatTheyAre) {
    const auto undoText = [this] {
        flushCommandStates();
        QAction* undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
        return undo != nullptr ? undo->text().section(QLatin1Char('\t'), 0, 0).toStdString() : std::string();
    };
    calculate(QStringLiteral("Calc&ulate…"), [this](CCalcDialog* dialog) {
        ASSERT_TRUE(dialog->insertPicked(value));
        type(dialog, QStringLiteral("*3"));
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(undoText(), "&Undo Construct Calculation");

    GObj* point = nullptr;
    {
        CurrentSketchScope scope(sketch);
        point = testing::freePointInSketch(120, 80);
    }
    const struct {
        QString item;
        QString undo;
    } rows[] = {
        {QStringLiteral("Abscissa (&x)"), QStringLiteral("&Undo Construct Coordinate")},
        {QStringLiteral("Ordinate (&y)"), QStringLiteral("&Undo Construct Coordinate")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item.toStdString());
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            selectGObj(point);
        }
        flushCommandStates();
        choose(row.item);
        EXPECT_EQ(undoText(), row.undo.toStdString());
        // Selected, the coordinate is named so by the Edit menu and by the
        // undo of its clearing, not by the genus its value gives it.
        GObj* made = sketch->lastObject;
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            selectGObj(made);
        }
        flushCommandStates();
        QAction* clear = testing::menuItemStartingWith(frame, QStringLiteral("Cl&ear"));
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(clear->text().section(QLatin1Char('\t'), 0, 0).toStdString(),
                  "Cl&ear Coordinate");
        clear->trigger();
        QApplication::processEvents();
        EXPECT_EQ(undoText(), "&Undo Delete Coordinate");
    }
}

// The plots of f and f' come out in two colours, so that the user tells
// them apart.
TEST_F(CalcDialogWindowTest, ThePlotsOfAFunctionAndItsDerivativeHaveTwoColours) {
    calculate(QStringLiteral("Plot New &Function…"), [](CCalcDialog* dialog) {
        type(dialog, QStringLiteral("x^2"));
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    const auto plots = [this] {
        std::vector<GObj*> found;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (obj->constraint == constraint::FunctionPlot) found.push_back(obj);
        return found;
    };
    ASSERT_EQ(plots().size(), 1u);
    GObj* f = nullptr;
    {
        CurrentSketchScope scope(sketch);
        f = listPointer<GObj>(plots()[0]->parents, 0);
        ASSERT_NE(f, nullptr);
        deselectAll();
        selectGObj(f);
    }
    flushCommandStates();
    choose(QStringLiteral("Define Deri&vative Function"));
    GObj* derivative = sketch->lastObject;
    ASSERT_NE(derivative, f);
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
        selectGObj(derivative);
    }
    flushCommandStates();
    choose(QStringLiteral("Plot &Function"));
    const std::vector<GObj*> both = plots();
    ASSERT_EQ(both.size(), 2u);
    {
        CurrentSketchScope scope(sketch);
        EXPECT_EQ(listPointer<GObj>(both[1]->parents, 0), derivative);
    }
    EXPECT_NE(both[0]->color & 0xFFFFFF, both[1]->color & 0xFFFFFF);
}

// A parameter is typed by its name, also when built-in functions start with
// the same letter, and the Values menu offers it unselected.
TEST_F(CalcDialogWindowTest, AParameterIsTypedByItsNameAndListedUnderValues) {
    {
        CurrentSketchScope scope(sketch);
        setUserLabel(value, u"a", true);
        deselectAll();
        QApplication::processEvents();
    }
    calculate(QStringLiteral("Calc&ulate…"), [this](CCalcDialog* dialog) {
        QMenu values;
        dialog->fillMenu(ValuesMenu, &values);
        bool listed = false;
        for (QAction* item : values.actions()) {
            const CalcMenuEntry* entry = item->data().isValid() ? findCalcMenuEntry(item->data().toInt()) : nullptr;
            listed = listed || (entry != nullptr && entry->object == value);
        }
        EXPECT_TRUE(listed);
        type(dialog, QStringLiteral("a*3"));
        const std::vector<ExprToken> row = calcRowTokens();
        ASSERT_EQ(row.size(), 3u);
        EXPECT_EQ(row[0] & kTokenClassMask, 0x6000) << "the parameter, not abs(";
        EXPECT_EQ(row[1], kOpMultiply);
        EXPECT_TRUE(dialog->preview()->text().endsWith(QStringLiteral(" = 6.00"))) << dialog->preview()->text().toStdString();
    });
}

// A long expression's preview is shown whole, or cut at its start: its value
// and unit always show.
TEST_F(CalcDialogWindowTest, ALongPreviewKeepsItsValueInView) {
    calculate(QStringLiteral("Calc&ulate…"), [](CCalcDialog* dialog) {
        type(dialog, QStringLiteral("123456.25+123456.25+123456.25+123456.25+123456.25"));
        QApplication::processEvents();
        QPushButton* preview = dialog->preview();
        const QString value = QString::fromStdU16String(calcPreview().text);
        ASSERT_FALSE(value.isEmpty());
        EXPECT_TRUE(preview->text().endsWith(value)) << preview->text().toStdString();
        EXPECT_LE(QFontMetrics(preview->font()).horizontalAdvance(preview->text()), preview->contentsRect().width())
            << preview->text().toStdString();
    });
}

TEST_F(CalcDialogWindowTest, TheDialogWithAnExpressionAndItsPreviewMatchesItsPicture) {
    calculate(QStringLiteral("Calc&ulate…"), [](CCalcDialog* dialog) {
        QTest::keyClicks(dialog->line(), QStringLiteral("12/(3+1)"));
        QApplication::processEvents();
        const QImage shot = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
        shot.save(QDir::current().filePath("calculator.png"), "PNG");
        const QImage expected = testing::referenceImage("tests/dialogs/reference/calculator.png", shot);
        ASSERT_FALSE(expected.isNull()) << "missing tests/dialogs/reference/calculator.png";
        ASSERT_EQ(shot.size(), expected.size());
        EXPECT_LE(testing::differingPixels(shot, expected, 8), 40)
            << "compare calculator.png in the test's working directory with the reference";
    });
}

}  // namespace
}  // namespace trellion
