// The Plot Points, Plot Value and Plot Parametric Curve dialogs in the
// program's window: each item opens its dialog, Cancel changes nothing, OK
// plots, Undo and Redo take the plot back and bring it again; the pick mode
// follows the focused field, a click on an object fills it and moves the
// focus on, Delete makes it an empty number again, and the dialog grows with
// picked names within its limits.
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword the extra data layout uses as a name.
#include "model/transform/transform_extra.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>

#include "../dialog_clicks.h"
#include "../dialogs_program_test.h"
#include "compute/calculations/expression_object.h"
#include "compute/coordinates/graph_dialogs.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/error_dialog.h"
#include "dialogs/value_dialogs/plot_dialogs.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/coordinates/plotted_point_edit.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "shell/app/vqd_app.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"

namespace trellion {
namespace {

using namespace plot_dialog_id;

QPushButton* button(QWidget* dialog, int id) {
    return static_cast<QPushButton*>(dialogControl(dialog, id));
}

class PlotDialogsWindowTest : public testing::DialogsProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        sketch = placed.sketch;
        view = placed.view;
        CurrentSketchScope scope(sketch);
        a = newParameterFromValue(2);
        b = newParameterFromValue(3);
        f = function({kTokenVariable, kOpMultiply, 2});
        g = function({kTokenVariable, kOpAdd, 1});
        deselectAll();
        QApplication::processEvents();
    }
    // A field has the focus (and the pick mode follows it) only in the active
    // window: a dialog is acted on once it has become it, which the window
    // system tells a little after the dialog shows, later on a busy machine.
    static void waitUntilActive(QWidget* dialog) {
        testing::spinEventLoopUntil([dialog] { return dialog->isActiveWindow(); }, 60000);
    }

  public:
    template <typename Dialog>
    void run(const QString& item, const std::function<void(Dialog*)>& act) {
        DialogsProgramTest::run<Dialog>(item, [act](Dialog* dialog) {
            waitUntilActive(dialog);
            act(dialog);
        });
    }

  protected:
    static GObj* function(std::vector<ExprToken> tokens) {
        StagedExpression staged;
        staged.tokens = {kFormYOfX, static_cast<std::int32_t>(tokens.size()), tokens.data()};
        GObj* obj = createExpressionObject(constraint::Function, genus::Function, &staged, 0);
        if (obj != nullptr) recomputeGObj(obj, nullptr, false);
        return obj;
    }

  public:
    int objects() const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) count += obj->preview == 0 ? 1 : 0;
        return count;
    }
    static void typeInto(CPlotDialog* dialog, int which, const QString& keys) {
        dialog->field(which)->focus();
        QTest::keyClicks(dialog->field(which)->edit(), keys);
    }
    void deselect() {
        CurrentSketchScope scope(sketch);
        deselectAll();
        QApplication::processEvents();
    }

    Sketch* sketch = nullptr;
    CVQDView* view = nullptr;
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* f = nullptr;
    GObj* g = nullptr;
};

TEST_F(PlotDialogsWindowTest, EveryPlotRowPlotsOnOkAndChangesNothingOnCancel) {
    struct Row {
        QString item;
        std::function<void(PlotDialogsWindowTest*, bool ok)> open;
    };
    // Plot Points plots by its Plot button and stays open until Done.
    const auto finish = [](QWidget* dialog, bool ok) {
        const int plot = dialogControl(dialog, Plot) != nullptr ? Plot : dialog_id::Ok;
        QTest::mouseClick(button(dialog, ok ? plot : dialog_id::Cancel), Qt::LeftButton);
    };
    const Row rows[] = {
        {QStringLiteral("&Plot Points…"),
         [finish](PlotDialogsWindowTest* t, bool ok) {
             t->run<CPlotPoint>(QStringLiteral("&Plot Points…"), [&](CPlotPoint* d) {
                 typeInto(d, 0, QStringLiteral("1"));
                 typeInto(d, 1, QStringLiteral("2"));
                 finish(d, ok);
             });
         }},
        {QStringLiteral("Plot &Value"),
         [finish, this](PlotDialogsWindowTest* t, bool ok) {
             t->run<CPlotValue>(QStringLiteral("Plot &Value"), [&](CPlotValue* d) {
                 d->field(0)->focus();
                 EXPECT_TRUE(d->pick(a));
                 EXPECT_TRUE(d->field(1)->object() != nullptr) << "the path comes from the command";
                 finish(d, ok);
             });
         }},
        {QStringLiteral("Plot Parametric &Curve…"),
         [finish, this](PlotDialogsWindowTest* t, bool ok) {
             t->run<CPlotCurve>(QStringLiteral("Plot Parametric &Curve…"), [&](CPlotCurve* d) {
                 d->field(0)->focus();
                 EXPECT_TRUE(d->pick(f));
                 EXPECT_TRUE(d->pick(g));
                 finish(d, ok);
             });
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item.toStdString());
        deselect();
        const int before = objects();
        row.open(this, false);
        EXPECT_EQ(objects(), before) << "Cancel changes nothing";
        deselect();
        row.open(this, true);
        const int after = objects();
        EXPECT_GT(after, before) << "OK plots";
        // Undo until the plot is gone (a coordinate system made for it is a step of its own).
        int steps = 0;
        while (objects() > before && steps < 3) {
            choose(QStringLiteral("&Undo"));
            ++steps;
        }
        EXPECT_EQ(objects(), before);
        for (int i = 0; i < steps; ++i) choose(QStringLiteral("&Redo"));
        EXPECT_EQ(objects(), after);
    }
}

TEST_F(PlotDialogsWindowTest, PlotPointsPlotsOnEachPressAndStaysOpenUntilDone) {
    const int before = objects();
    // A number still being typed ("-") is no reason for an alert.
    auto alerted = std::make_shared<bool>(false);
    testing::closeWhen(
        frame, [] { return testing::shownDialog<ErrorDialog>() != nullptr; },
        [alerted] {
            if (ErrorDialog* alert = testing::shownDialog<ErrorDialog>()) {
                *alerted = true;
                alert->reject();
            }
        },
        20000);
    run<CPlotPoint>(QStringLiteral("&Plot Points…"), [this](CPlotPoint* dialog) {
        for (const auto& [x, y] : {std::pair("-1", "2"), std::pair("3", "-4")}) {
            SCOPED_TRACE(x);
            typeInto(dialog, 0, QString::fromLatin1(x));
            typeInto(dialog, 1, QString::fromLatin1(y));
            QTest::mouseClick(dialog->plotButton(), Qt::LeftButton);
            EXPECT_TRUE(dialog->isVisible()) << "Plot stays open";
            EXPECT_EQ(button(dialog, dialog_id::Cancel)->text(), QStringLiteral("Done"));
            EXPECT_TRUE(dialog->field(0)->edit()->text().isEmpty()) << "ready for the next point";
            EXPECT_TRUE(dialog->field(1)->edit()->text().isEmpty());
            EXPECT_FALSE(dialog->plotButton()->isEnabled());
            QTest::keyClick(dialog->field(0)->edit(), Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible()) << "Enter with empty fields does nothing";
        }
        QTest::mouseClick(button(dialog, dialog_id::Cancel), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_FALSE(*alerted);
    // Done undid nothing; each press is one undo step of one point (the
    // coordinate system made for the first is a step of its own).
    const int plotted = objects();
    EXPECT_GE(plotted, before + 2);
    choose(QStringLiteral("&Undo"));
    EXPECT_EQ(objects(), plotted - 1) << "Undo takes back the last point only";
    choose(QStringLiteral("&Undo"));
    EXPECT_EQ(objects(), plotted - 2);
    choose(QStringLiteral("&Redo"));
    choose(QStringLiteral("&Redo"));
    EXPECT_EQ(objects(), plotted);
}

// With one plotted point selected, Plot Points edits it: the fields show its
// coordinates, Plot reads "Edi&t", Cancel changes nothing, and each press
// is one undo step.
TEST_F(PlotDialogsWindowTest, PlotPointsEditsASelectedPlottedPoint) {
    run<CPlotPoint>(QStringLiteral("&Plot Points…"), [](CPlotPoint* dialog) {
        typeInto(dialog, 0, QStringLiteral("1"));
        typeInto(dialog, 1, QStringLiteral("2"));
        QTest::mouseClick(dialog->plotButton(), Qt::LeftButton);
    });
    GObj* point = nullptr;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
        if (isEditablePlottedPoint(obj)) point = obj;
    ASSERT_NE(point, nullptr);
    const auto coordinates = [this, point] {
        CurrentSketchScope scope(sketch);
        return std::pair(transformExtraValue(point->constructionData, 0), transformExtraValue(point->constructionData, 1));
    };
    ASSERT_EQ(coordinates(), std::pair(1.0, 2.0));
    const int count = objects();
    for (bool ok : {false, true}) {
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            selectGObj(point);
            QApplication::processEvents();
        }
        run<CPlotPoint>(QStringLiteral("&Plot Points…"), [ok](CPlotPoint* dialog) {
            EXPECT_EQ(dialog->plotButton()->text(), QStringLiteral("Edi&t"));
            EXPECT_EQ(dialog->field(0)->edit()->text().toDouble(), 1.0);
            EXPECT_EQ(dialog->field(1)->edit()->text().toDouble(), 2.0);
            dialog->field(0)->focus();
            dialog->field(0)->edit()->selectAll();
            QTest::keyClicks(dialog->field(0)->edit(), QStringLiteral("5"));
            if (ok) QTest::mouseClick(dialog->plotButton(), Qt::LeftButton);
            QTest::mouseClick(button(dialog, dialog_id::Cancel), Qt::LeftButton);
        });
        EXPECT_EQ(objects(), count) << "editing makes no new point";
        EXPECT_EQ(coordinates(), ok ? std::pair(5.0, 2.0) : std::pair(1.0, 2.0));
    }
    choose(QStringLiteral("&Undo"));
    EXPECT_EQ(coordinates(), std::pair(1.0, 2.0));
    choose(QStringLiteral("&Redo"));
    EXPECT_EQ(coordinates(), std::pair(5.0, 2.0));
}

TEST_F(PlotDialogsWindowTest, PlotPointsPicksByTheFocusedFieldAndMovesTheFocusOn) {
    run<CPlotPoint>(QStringLiteral("&Plot Points…"), [this](CPlotPoint* dialog) {
        EXPECT_EQ(dialog->plotButton()->text(), QStringLiteral("Plo&t"));
        EXPECT_EQ(button(dialog, dialog_id::Cancel)->text(), QStringLiteral("Cancel"));
        dialog->field(0)->focus();
        EXPECT_EQ(dialog->pickMode(), 2);
        dialog->field(1)->focus();
        EXPECT_EQ(dialog->pickMode(), 4);
        dialog->plotButton()->setFocus();
        EXPECT_EQ(dialog->pickMode(), kNoPickMode);

        dialog->field(0)->focus();
        dialog->field(1)->clear();
        ASSERT_TRUE(dialog->pick(a));
        EXPECT_TRUE(dialog->field(1)->hasFocus()) << "a pick into the first field moves on";
        EXPECT_EQ(dialog->defaultId(), dialog_id::Cancel) << "Enter does nothing until both hold values";
        QTest::keyClick(dialog->field(1)->activeControl(), Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->pick(a)) << "the other field's object";
        ASSERT_TRUE(dialog->pick(b));
        EXPECT_TRUE(dialog->plotButton()->hasFocus()) << "both set: the focus goes to Plot";
        EXPECT_EQ(dialog->defaultId(), Plot);
        EXPECT_TRUE(dialog->plotButton()->isDefault());

        // The picked name is drawn as formatted text in the object window.
        PlotRowField* second = dialog->field(1);
        EXPECT_EQ(second->activeControl(), second->objectWindow());
        EXPECT_NE(second->objectWindow()->text(), nullptr);
        EXPECT_TRUE(second->edit()->isHidden());

        // Delete or Backspace turns a picked object back into an empty
        // number; a typed character starts the number.
        struct Key {
            Qt::Key key;
            char typed;
            const char* number;
        };
        for (const Key k : {Key{Qt::Key_Delete, 0, ""}, Key{Qt::Key_Backspace, 0, ""}, Key{Qt::Key_7, '7', "7"}}) {
            SCOPED_TRACE(k.number);
            second->focus();
            ASSERT_TRUE(dialog->pick(b));
            second->focus();
            if (k.typed != 0) QTest::keyClicks(second->activeControl(), QString(QChar(k.typed)));
            else QTest::keyClick(second->activeControl(), k.key);
            EXPECT_EQ(second->object(), nullptr);
            EXPECT_EQ(second->activeControl(), second->edit());
            EXPECT_TRUE(second->edit()->hasFocus());
            EXPECT_EQ(second->edit()->text().toStdString(), k.number);
        }
        EXPECT_TRUE(dialog->plotButton()->isEnabled()) << "7 reads as a number";
    });
}

// The closing text of Plot Points by the coordinate system and the angle unit.
// The program's own picking: a click on a value in the sketch fills the
// focused field; with no field focused the click takes nothing.
TEST_F(PlotDialogsWindowTest, AClickOnAValueInTheSketchFillsTheFocusedField) {
    const Rect16 box = a->screenBox;
    const QPoint at((box.left + box.right) / 2 - sketch->window.left, (box.top + box.bottom) / 2 - sketch->window.top);
    run<CPlotPoint>(QStringLiteral("&Plot Points…"), [this, at](CPlotPoint* dialog) {
        dialog->plotButton()->setFocus();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_EQ(dialog->field(0)->object(), nullptr);
        EXPECT_EQ(dialog->field(1)->object(), nullptr);
        dialog->field(0)->focus();
        QTest::mouseMove(view->viewport(), at);
        QApplication::processEvents();
        EXPECT_NE(a->highlightBits & kHighlighted, 0) << "the target under the pointer";
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_EQ(dialog->field(0)->object(), a);
    });
    EXPECT_EQ(a->highlightBits & kHighlighted, 0) << "closing takes the highlight off";
}

TEST_F(PlotDialogsWindowTest, PlotPointsClosesItsRowByTheCoordinatesAndTheAngleUnit) {
    struct Case {
        bool polar;
        std::int32_t angle;
        const char16_t* closing;
    };
    for (const Case c : {Case{false, kDegrees, u")"}, Case{true, kDegrees, u"° )"}, Case{true, kRadians, u"rad )"}}) {
        sketch->prefs.angleUnit = c.angle;
        {
            CurrentSketchScope scope(sketch);
            refreshDisplayUnits();
        }
        run<CPlotPoint>(QStringLiteral("&Plot Points…"), [c](CPlotPoint* dialog) {
            if (c.polar)
                testing::clickRadio(dialog, Rectangular + 1);
            EXPECT_EQ(static_cast<QLabel*>(dialogControl(dialog, Closing))->text(), QString::fromUtf16(c.closing));
        });
    }
}

TEST_F(PlotDialogsWindowTest, PickedNamesGrowTheDialogWithinItsLimits) {
    {
        CurrentSketchScope scope(sketch);
        setUserLabel(a, std::u16string(300, u'm'), false);
        measureData(a).nameMode = kCurrentLabel;  // named by its label
    }
    run<CPlotPoint>(QStringLiteral("&Plot Points…"), [this](CPlotPoint* dialog) {
        const QSize first = dialog->size();
        dialog->field(0)->focus();
        ASSERT_TRUE(dialog->pick(a));
        EXPECT_GT(dialog->width(), first.width());
        EXPECT_EQ(dialog->width(), 800) << "300 letters reach the widest the dialog grows";
        EXPECT_LE(dialog->height(), 600);
        dialog->field(0)->focus();
        QTest::keyClick(dialog->field(0)->activeControl(), Qt::Key_Delete);
        EXPECT_EQ(dialog->size(), first) << "never below its first size, back to it once the name goes";
    });
}

// Opened on a selected value whose formula is a fraction over a number, the
// row shows the formula whole: its box as tall and as wide as the formula,
// inside the dialog and above the buttons, which move down to make room.
TEST_F(PlotDialogsWindowTest, PlotValueOpensWithTheSelectedFormulaWholeInItsBox) {
    {
        CurrentSketchScope scope(sketch);
        ASSERT_NE(newFittedCoordinateSystem(0, nullptr, false, false, nullptr), nullptr);
        std::vector<ExprToken> tokens{1, kOpDivide, 2, kOpDivide, 3};
        StagedExpression staged;
        staged.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(tokens.size()),
                         tokens.data()};
        GObj* formula =
            createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, 0);
        ASSERT_NE(formula, nullptr);
        recomputeGObj(formula, nullptr, false);
        deselectAll();
        selectGObj(formula);
    }
    QApplication::processEvents();
    run<CPlotValue>(QStringLiteral("Plot &Value"), [](CPlotValue* dialog) {
        PlotRowField* value = dialog->field(0);
        ASSERT_NE(value->object(), nullptr) << "the selected value";
        const QRect box = value->activeControl()->geometry();
        const QSize formula = value->objectWindow()->getPreferredSize();
        ASSERT_GT(formula.height(), value->minimumSize().height())
            << "a formula taller than a line";
        EXPECT_GE(box.height(), formula.height());
        EXPECT_GE(box.width(), formula.width());
        EXPECT_GE(box.top(), 0);
        EXPECT_LT(box.bottom(), button(dialog, dialog_id::Ok)->y()) << "the row above the buttons";
        EXPECT_LE(button(dialog, dialog_id::Ok)->geometry().bottom(), dialog->height());
    });
}

TEST_F(PlotDialogsWindowTest, PlotValueAndPlotCurvePickByTheirFieldsModes) {
    // A plotted point brings the axes Plot Value plots on.
    run<CPlotPoint>(QStringLiteral("&Plot Points…"), [](CPlotPoint* dialog) {
        for (int which : {0, 1}) typeInto(dialog, which, QStringLiteral("1"));
        QTest::mouseClick(dialog->plotButton(), Qt::LeftButton);
    });
    deselect();
    run<CPlotValue>(QStringLiteral("Plot &Value"), [](CPlotValue* dialog) {
        dialog->field(0)->focus();
        EXPECT_EQ(dialog->pickMode(), 2);
        dialog->field(1)->focus();
        EXPECT_EQ(dialog->pickMode(), 4);
    });
    // The Plot Parametric Curve dialog on a record of its own.
    PlotCurveRecord record;
    CPlotCurve dialog(record);
    dialog.show();
    waitUntilActive(&dialog);
    dialog.field(0)->focus();
    EXPECT_EQ(dialog.pickMode(), 1);
    EXPECT_FALSE(dialog.pick(a)) << "a value is no function";
    ASSERT_TRUE(dialog.pick(f));
    EXPECT_TRUE(dialog.field(1)->hasFocus()) << "the focus moves to the other function";
    EXPECT_EQ(dialog.pickMode(), 2);
    EXPECT_FALSE(button(&dialog, dialog_id::Ok)->isEnabled());
    ASSERT_TRUE(dialog.pick(g));
    EXPECT_TRUE(button(&dialog, dialog_id::Ok)->isEnabled());
    dialog.accept();
    EXPECT_EQ(record.first, f);
    EXPECT_EQ(record.second, g);
}

}  // namespace
}  // namespace trellion
