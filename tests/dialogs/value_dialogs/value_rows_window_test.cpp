// Every menu row of the calculator, parameter, plot, table data and colouring
// dialogs in one table, through the program's window: each row is enabled
// for its selection, opens its dialog, and its OK changes the sketch. A row
// that is enabled but changes nothing fails here.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/parameters/parameters.h"
#include "compute/tables/table_data.h"
#include "compute/tables/table_entries.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/value_dialogs/calc_dialog.h"
#include "dialogs/value_dialogs/colour_by_value_dialog.h"
#include "dialogs/value_dialogs/parameter_dialog.h"
#include "dialogs/value_dialogs/plot_dialogs.h"
#include "dialogs/value_dialogs/plot_table_dialog.h"
#include "dialogs/value_dialogs/table_data_dialogs.h"
#include "../dialogs_program_test.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "shell/frames/main_frame.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/sketch_building.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// Drives each dialog from its menu row in the real program window. The fixture builds one sketch
// with a parameter, two functions, a free point and a table. For each row the test selects the
// row's objects, takes a snapshot with state(), and has run() open the dialog and hand it to the
// row's own action, which works the controls as a user would. A second snapshot must then differ
// from the first. The rows share one sketch and run in order, so a later row meets whatever the
// earlier ones added or edited.
void pressOk(QWidget* dialog) {
    QTest::mouseClick(static_cast<QAbstractButton*>(dialogControl(dialog, dialog_id::Ok)), Qt::LeftButton);
}

class ValueRowsWindowTest : public testing::DialogsProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        sketch = placed.sketch;
        // The objects below go into the current sketch, so the new document's sketch is made
        // current until SetUp ends.
        CurrentSketchScope scope(sketch);
        value = newParameterFromValue(2);
        // The tokens spell x*2 for f and x+1 for g, both in the y-of-x form that function()
        // stages.
        f = function({kTokenVariable, kOpMultiply, 2});
        g = function({kTokenVariable, kOpAdd, 1});
        point = testing::freePointInSketch(150, 120);
        table = testing::constructInSketch(constraint::UserTabulation, {value});
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(addTableEntry(table), 1);
        deselectAll();
        QApplication::processEvents();
    }
    // The staged record holds a bare pointer into the by-value vector, which lives until this
    // returns, so creating and recomputing both happen while the tokens are still there.
    static GObj* function(std::vector<ExprToken> tokens) {
        StagedExpression staged;
        staged.tokens = {kFormYOfX, static_cast<std::int32_t>(tokens.size()), tokens.data()};
        GObj* obj = createExpressionObject(constraint::Function, genus::Function, &staged, 0);
        if (obj != nullptr) recomputeGObj(obj, nullptr, false);
        return obj;
    }

  public:
    // Replaces the selection instead of adding to it, then runs pending events so that the window
    // has handled the change before the menu row is used.
    void select(const std::vector<GObj*>& objects) {
        CurrentSketchScope scope(sketch);
        deselectAll();
        for (GObj* obj : objects) selectGObj(obj);
        QApplication::processEvents();
    }
    // What OK may change: the objects, the table's entries and the
    // expressions' tokens.
    auto state() const {
        int count = 0;
        std::vector<ExprToken> tokens;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            // A preview object is no lasting change, so a dialog that leaves nothing but previews
            // still counts as having changed nothing.
            if (obj->preview != 0) continue;
            ++count;
            // An edit that adds neither an object nor a table entry shows in the tokens alone,
            // such as f going from x*2 to x*2+1.
            if (obj->kind == kind::Expression) {
                const CalcTokens& row = expressionData(obj).tokens;
                tokens.insert(tokens.end(), row.tokens, row.tokens + row.count);
            }
        }
        return std::tuple(count, tableData(table).rowCount, tokens);
    }

    Sketch* sketch = nullptr;
    GObj* value = nullptr;
    GObj* f = nullptr;
    GObj* g = nullptr;
    GObj* point = nullptr;
    // state() reads this without a null test. SetUp's assertion covers that, because gtest skips
    // the test body after a fatal failure in SetUp.
    GObj* table = nullptr;
};

TEST_F(ValueRowsWindowTest, EveryEnabledRowChangesTheSketchOnOk) {
    struct Row {
        QString item;
        std::vector<GObj*> selected;
        std::function<void(CVQDDialog*)> act;
    };
    const auto typeAndOk = [](const QString& keys) {
        return [keys](CVQDDialog* dialog) {
            auto* calc = dynamic_cast<CCalcDialog*>(dialog);
            ASSERT_NE(calc, nullptr);
            // End puts the caret after the text already in the line, so "+1" typed for f makes
            // x*2+1 and does not land in front of it.
            QTest::keyClick(calc->line(), Qt::Key_End);
            QTest::keyClicks(calc->line(), keys);
            pressOk(calc);
        };
    };
    const auto pickAndOk = [](std::vector<GObj*> picks) {
        return [picks](CVQDDialog* dialog) {
            auto* plot = dynamic_cast<CPlotDialog*>(dialog);
            ASSERT_NE(plot, nullptr);
            // Focus is set once, on the first field. With {f, g} the dialog itself must find the
            // place for g, and each pick must be accepted.
            plot->field(0)->focus();
            for (GObj* obj : picks) EXPECT_TRUE(plot->pick(obj));
            pressOk(plot);
        };
    };
    // Order matters here: Edit Parameter changes the value that the plot, table and colouring rows
    // use later, and the three table rows work on the same table. An empty list opens the dialog
    // with nothing selected.
    const std::vector<Row> rows{
        {QStringLiteral("Calc&ulate…"), {}, typeAndOk(QStringLiteral("1+2"))},
        {QStringLiteral("&New Function…"), {}, typeAndOk(QStringLiteral("x*3"))},
        {QStringLiteral("Plot New &Function…"), {}, typeAndOk(QStringLiteral("x^2"))},
        {QStringLiteral("&Edit Parameter…"), {value}, typeAndOk(QStringLiteral("+1"))},
        {QStringLiteral("&Edit Function…"), {f}, typeAndOk(QStringLiteral("+1"))},
        {QStringLiteral("New &Parameter…"), {}, pressOk},
        {QStringLiteral("&Plot Points…"), {},
         [](CVQDDialog* dialog) {
             auto* plot = dynamic_cast<CPlotPoint*>(dialog);
             ASSERT_NE(plot, nullptr);
             // Both fields get 1, so the point asked for is (1, 1).
             for (int which : {0, 1}) {
                 plot->field(which)->focus();
                 QTest::keyClicks(plot->field(which)->edit(), QStringLiteral("1"));
             }
             // Plot plots at once; the dialog stays open until Done.
             QTest::mouseClick(plot->plotButton(), Qt::LeftButton);
         }},
        {QStringLiteral("Plot &Value"), {}, pickAndOk({value})},
        {QStringLiteral("Plot Parametric &Curve…"), {}, pickAndOk({f, g})},
        {QStringLiteral("&Add Table Data…"), {table}, pressOk},
        {QStringLiteral("R&emove Table Data…"), {table}, pressOk},
        {QStringLiteral("Plot &Table Data…"), {table}, pressOk},
        {QStringLiteral("&Parametric…"), {point, value}, pressOk},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item.toStdString());
        select(row.selected);
        // Taken afresh for each row because changes pile up. Against a single snapshot from the
        // start, the first row's change would make every later row pass.
        const auto before = state();
        run<CVQDDialog>(row.item, row.act);
        EXPECT_NE(state(), before) << "an enabled row changes the sketch";
    }
}

}  // namespace
}  // namespace trellion
