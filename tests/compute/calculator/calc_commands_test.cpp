// The commands that open the calculator, with a scripted dialog that makes
// the calls the real one makes.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "../calculation_sketch.h"
#include "compute/calculator/calc_commands.h"
#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_menus.h"
#include "compute/coordinates/coord_sys_commands.h"
#include "compute/derivatives/derivative_objects.h"
#include "compute/parameters/parameters.h"
#include "interact/interact_services.h"
#include "mathtext/labels/object_labels.h"
#include "model/kinds/axes/axis_data.h"
#include "model/update/selection.h"
#include "support/fake_metrics_port.h"
#include "support/recording_alert_presenter.h"
#include "support/replaying_undo.h"

namespace trellion::testing {
namespace {

// Runs the commands that open the calculator from start to finish, with a scripted dialog in place
// of the real one. A test stores a script that edits the row or picks objects through the editor's
// own calls, then runs the command. The script executes inside that command while the edit is
// open, and its result stands for OK (true) or cancel (false). Afterwards the test inspects what
// the sketch, the dialog's recorded calls and the undo records hold. The fixture registers the
// dialog once the base set-up has run, so a command called before that would not reach it.
class ScriptedCalculator : public CalculatorDialogs {
  public:
    bool runCalculator(int titleItem) override {
        titles.push_back(titleItem);
        // With no script set the answer is a cancel, so tests that look only at titles need no
        // script.
        return script ? script() : false;
    }
    bool enterParameterValue(ParameterEntry& entry) override {
        // The entry is copied before the answer changes it, so the list holds the defaults the
        // command offered and not the values given back.
        entries.push_back(entry);
        if (answer) {
            answer(entry);
        }
        return parameterOk;
    }
    std::function<void(ParameterEntry&)> answer;
    std::function<bool()> script;
    std::vector<int> titles;
    std::vector<ParameterEntry> entries;
    bool parameterOk = true;
};

class CalcCommandsTest : public CalculationSketchTest {
  protected:
    // The engine starts in SetUp, with the compute state emptied.
    void SetUp() override {
        CalculationSketchTest::SetUp();
        setCalculatorDialogs(&dialog);
    }
    // Walks the sketch's linked list on each call, so counts taken before and after a command show
    // what it added or removed.
    int objectCount() const {
        int n = 0;
        for (GObj* obj = currentSketch()->firstObject; obj != nullptr; obj = obj->next) {
            ++n;
        }
        return n;
    }
    static void insert(std::string_view text) {
        for (ExprToken t : tokensOf(text)) {
            insertCalcToken(t);
        }
    }
    // Finds the entry by its action, because its place in the Values menu shifts with the entries
    // listed before it. It needs an open edit, so it is called from scripts. False means that the
    // entry was missing or refused, and a script that passes it on cancels the calculator.
    static bool chooseNewParameter() {
        int first = 0;
        const int count = buildCalcMenu(CalcMenu::Values, &first);
        for (int i = 0; i < count; ++i) {
            const CalcMenuEntry* entry = calcMenuEntryAt(first + i);
            if (entry->action == CalcMenuAction::NewParameter) {
                return chooseCalcMenuEntry(entry->key);
            }
        }
        return false;
    }
    ScriptedCalculator dialog;
};

TEST_F(CalcCommandsTest, TitlesByModeAndCancelChangesNothing) {
    GObj* calc = calculation("2+3");
    GObj* f = function("x*2");
    GObj* parameter = calculation("4");
    const struct {
        std::int32_t mode;
        GObj* selected;
        int title;
    } cases[] = {{0, nullptr, 40}, {1, nullptr, 41}, {2, calc, 42}, {3, f, 43}, {10, parameter, 44}};
    const int before = objectCount();
    for (const auto& c : cases) {
        // A selection left from the previous case would otherwise be what the next mode works on.
        deselectAll();
        if (c.selected != nullptr) {
            selectGObj(c.selected);
        }
        // Cleared for each case, so the comparison also proves that the dialog ran exactly once.
        dialog.titles.clear();
        // The unset script cancels, and a cancelled command reports a nonzero result.
        EXPECT_NE(OnCalculate(c.mode), 0);
        EXPECT_EQ(dialog.titles, std::vector<int>{c.title}) << c.mode;
    }
    EXPECT_EQ(objectCount(), before);
    EXPECT_EQ(tokens(calc), tokensOf("2+3"));
}

// The pointer layer's double click on a calculation or a function reaches
// the calculator through the entry that start-up fills.
TEST_F(CalcCommandsTest, ADoubleClickOpensTheCalculationOrFunctionForEditing) {
    GObj* calc = calculation("2+3");
    GObj* f = function("x*2");
    const auto open = interactServices().openCalculator;
    ASSERT_NE(open, nullptr);
    for (const auto& [obj, isFunction, title] : {std::tuple{calc, false, 42}, {f, true, 43}}) {
        deselectAll();
        selectGObj(obj);
        dialog.titles.clear();
        open(obj, isFunction);
        EXPECT_EQ(dialog.titles, std::vector<int>{title});
    }
}

// Gives back x as its value and has no expression row, which makes it a function the calculator
// cannot open for editing.
class Line final : public DataFunction {
  public:
    bool valueAt(double x, double* value) const override {
        *value = x;
        return true;
    }
};

TEST_F(CalcCommandsTest, DerivativesAndDataFunctionsAreNotEdited) {
    RecordingAlertPresenter alerts;
    Line line;
    GObj* data = dataFunction(&line);
    selectGObj(data);
    EXPECT_NE(OnCalculate(3), 0);
    GObj* f = function("x*x");
    deselectAll();
    selectGObj(f);
    // The derivative is taken of the selected function, so f has to be the only object selected
    // here.
    GObj* derivative = newDerivative();
    ASSERT_NE(derivative, nullptr);
    deselectAll();
    selectGObj(derivative);
    EXPECT_NE(OnCalculate(3), 0);
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[0].title, u"Data-Defined Function");
    EXPECT_EQ(alerts.alerts[1].title, u"Derivatives");
    // No title was recorded, so both refusals came before the dialog was run, not from a cancel
    // inside it.
    EXPECT_TRUE(dialog.titles.empty());
}

TEST_F(CalcCommandsTest, ANewCalculationAndItsNewParameterAreOneUndoStep) {
    ReplayingUndo undo;
    const int before = objectCount();
    // Choosing the menu entry makes the parameter and puts its reference in the row, so the
    // finished row is the parameter plus 1. The parameter keeps its default of 1, hence the value
    // 2 below.
    dialog.script = [] {
        if (!chooseNewParameter()) {
            return false;
        }
        insert("+1");
        return true;
    };
    ASSERT_EQ(OnCalculate(0), 0);
    // The two new objects are the parameter and the calculation that refers to it.
    EXPECT_EQ(objectCount(), before + 2);
    ASSERT_EQ(undo.records.size(), 1u);
    // Once the edit is committed, the parameter no longer counts as something a cancel would have
    // to destroy.
    EXPECT_EQ(calcMadeObjectCount(), 0);
    GObj* made = currentSketch()->firstSelected;
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(value(made), 2);
    ASSERT_EQ(parentsOf(made).size(), 1u);
    EXPECT_EQ(parentsOf(made)[0]->genus, genus::ScalarParameter);
    ASSERT_EQ(undo.undo(0), 0);
    EXPECT_EQ(objectCount(), before);
    ASSERT_EQ(undo.redo(0), 0);
    EXPECT_EQ(objectCount(), before + 2);
    undo.releaseAll();
}

TEST_F(CalcCommandsTest, CancellingDestroysWhatTheCalculatorMadeAndItsLabels) {
    const int before = objectCount();
    std::u16string label;
    dialog.script = [&label] {
        EXPECT_TRUE(chooseNewParameter());
        EXPECT_EQ(calcMadeObjectCount(), 1);
        // The label is copied into a string of the test's own, because cancelling destroys the
        // parameter it belongs to.
        label = std::u16string(getObjectLabel(calcReferences().at(0), 1));
        return false;
    };
    EXPECT_NE(OnCalculate(0), 0);
    EXPECT_EQ(objectCount(), before);
    EXPECT_EQ(calcMadeObjectCount(), 0);
    // The next parameter takes the label the discarded one had.
    ASSERT_EQ(newParameterCommand(0), 0);
    // Without this check, two empty labels would pass the comparison that follows.
    EXPECT_FALSE(label.empty());
    EXPECT_EQ(getObjectLabel(currentSketch()->firstSelected, 1), label);
}

TEST_F(CalcCommandsTest, NewParameterWithTheDefaultsMakesAScalarOne) {
    ReplayingUndo undo;
    ASSERT_EQ(newParameterCommand(0), 0);
    ASSERT_EQ(dialog.entries.size(), 1u);
    EXPECT_EQ(dialog.entries[0].titleItem, 45);
    GObj* parameter = currentSketch()->firstSelected;
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->genus, genus::ScalarParameter);
    EXPECT_DOUBLE_EQ(value(parameter), 1);
    EXPECT_EQ(undo.records.size(), 1u);
    undo.releaseAll();
}

TEST_F(CalcCommandsTest, NewParameterOffersTheLastUnitClassAndPrecision) {
    // The first run answers with an angle of 30 at precision 3. The second leaves its entry
    // untouched, so what it records is what the command offers: the unit class and precision carry
    // over, but the value is back at 1, not 30.
    dialog.answer = [](ParameterEntry& entry) {
        entry.value = 30;
        entry.unitClass = ParameterUnitClass::Angle;
        entry.precision = 3;
    };
    ASSERT_EQ(newParameterCommand(0), 0);
    EXPECT_EQ(currentSketch()->firstSelected->genus, genus::AngleParameter);
    dialog.answer = nullptr;
    ASSERT_EQ(newParameterCommand(0), 0);
    ASSERT_EQ(dialog.entries.size(), 2u);
    EXPECT_EQ(dialog.entries[1].unitClass, ParameterUnitClass::Angle);
    EXPECT_EQ(dialog.entries[1].precision, 3);
    EXPECT_DOUBLE_EQ(dialog.entries[1].value, 1);
}

TEST_F(CalcCommandsTest, APlottedFunctionAndItsPlotAreOneUndoStep) {
    ReplayingUndo undo;
    currentSketch()->window = Rect16{0, 0, 640, 480};
    dialog.script = [] {
        insert("x*x");
        return true;
    };
    ASSERT_EQ(OnCalculate(kCalcModeFunction | kCalcModePlot), 0);
    GObj* plot = nullptr;
    for (GObj* obj = currentSketch()->firstObject; obj != nullptr; obj = obj->next) {
        // There is no early exit, so the last plot in the list is the one kept.
        plot = obj->constraint == constraint::FunctionPlot ? obj : plot;
    }
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(plot->defined);
    GObj* f = parentsOf(plot).at(0);
    EXPECT_EQ(tokens(f), tokensOf("x*x"));
    EXPECT_EQ(parentsOf(plot).at(1)->kind, kind::CoordSys);
    ASSERT_FALSE(undo.records.empty());
    // The test allows for earlier records and replays only the last. Undoing it must remove
    // exactly two objects, the function and its plot.
    const std::size_t last = undo.records.size() - 1;
    const int withBoth = objectCount();
    ASSERT_EQ(undo.undo(last), 0);
    EXPECT_EQ(objectCount(), withBoth - 2);
    ASSERT_EQ(undo.redo(last), 0);
    EXPECT_EQ(objectCount(), withBoth);
    undo.releaseAll();
}

TEST_F(CalcCommandsTest, EditingAFunctionRederivesItsDerivativeInTheSameStep) {
    ReplayingUndo undo;
    GObj* f = function("x*x");
    selectGObj(f);
    GObj* derivative = newDerivative();
    ASSERT_NE(derivative, nullptr);
    // The count before the edit is also the index of the record the edit will add.
    const std::size_t step = undo.records.size();
    const std::vector<ExprToken> before = tokens(derivative);
    deselectAll();
    selectGObj(f);
    dialog.script = [] {
        // Selecting the whole row first makes the inserted tokens replace x*x instead of extending
        // it.
        handleCalcEditKey(kCalcKeySelectAll, false);
        insert("x*x*x");
        return true;
    };
    ASSERT_EQ(OnCalculate(3), 0);
    ASSERT_EQ(undo.records.size(), step + 1);
    // Both changes sit in one record, so a single undo brings back the function's row and the
    // derivative's together.
    EXPECT_EQ(undo.types(step), (std::vector<std::uint32_t>{15, 15}));
    const std::vector<ExprToken> after = tokens(derivative);
    EXPECT_NE(after, before);
    ASSERT_EQ(undo.undo(step), 0);
    EXPECT_EQ(tokens(f), tokensOf("x*x"));
    EXPECT_EQ(tokens(derivative), before);
    ASSERT_EQ(undo.redo(step), 0);
    EXPECT_EQ(tokens(f), tokensOf("x*x*x"));
    EXPECT_EQ(tokens(derivative), after);
    // Undoing again after the redo shows that the record can still be reversed once it has been
    // replayed.
    ASSERT_EQ(undo.undo(step), 0);
    EXPECT_EQ(tokens(derivative), before);
    undo.releaseAll();
}

TEST_F(CalcCommandsTest, AnEditAndItsNewParameterAreOneUndoStep) {
    ReplayingUndo undo;
    GObj* calc = calculation("2+3");
    selectGObj(calc);
    const int before = objectCount();
    dialog.script = [] {
        // The caret starts at the end of the row, so the operator and the new reference follow the
        // 3 and give 2+3*m0.
        insertCalcToken(kOpMultiply);
        return chooseNewParameter();
    };
    ASSERT_EQ(OnCalculate(2), 0);
    EXPECT_EQ(objectCount(), before + 1);
    ASSERT_EQ(undo.records.size(), 1u);
    EXPECT_EQ(undo.types(0), (std::vector<std::uint32_t>{1, 15}));
    EXPECT_DOUBLE_EQ(value(calc), 5);  // 2 + 3 × 1
    ASSERT_EQ(undo.undo(0), 0);
    EXPECT_EQ(objectCount(), before);
    EXPECT_EQ(tokens(calc), tokensOf("2+3"));
    ASSERT_EQ(undo.redo(0), 0);
    EXPECT_EQ(objectCount(), before + 1);
    EXPECT_EQ(tokens(calc), tokensOf("2+3*m0"));
    undo.releaseAll();
}

// Edit Parameter on a parameter shown without decimals: the literal typed in
// the calculator shows with as many decimals as were typed, five at most,
// as a value typed into the parameter's own dialog does; fewer keep the
// precision it had.
TEST_F(CalcCommandsTest, AParameterEditedShowsItsValueWithTheDecimalsTyped) {
    struct Case {
        const char* typed;
        double value;
        int precision;
        const char* shown;
    };
    const Case cases[] = {
        {".5", 0.5, 1, "0.5"},
        {"0.25", 0.25, 2, "0.25"},
        {"2.125", 2.125, 3, "2.125"},
        {"1.1234567", 1.1234567, 5, "1.12346"},
        {"3", 3, 0, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The starting value 2 differs from every typed value, so an edit that had no effect would
        // fail.
        GObj* parameter = newParameterFromValue(2);
        ASSERT_NE(parameter, nullptr);
        // Leaves the parameter with no decimals, which the case "3" relies on when it expects
        // precision 0 to be kept.
        updateParameterGenus(parameter, false, 0);
        recomputeGObj(parameter, nullptr, false);
        deselectAll();
        selectGObj(parameter);
        dialog.script = [&] {
            handleCalcEditKey(kCalcKeySelectAll, false);
            insert(c.typed);
            return true;
        };
        ASSERT_EQ(OnCalculate(kCalcModeParameter | kCalcModeEdit), 0);
        EXPECT_TRUE(isParameterKind(parameter));
        // The value keeps all the digits typed even where the caption rounds: 1.1234567 is stored,
        // and 1.12346 is shown.
        EXPECT_DOUBLE_EQ(value(parameter), c.value);
        EXPECT_EQ(expressionData(parameter).measure.precision, c.precision);
        const std::string caption = plainTextOf(expressionData(parameter).measure.caption);
        // Only the end of the caption is compared, since the label before the equals sign is not
        // what is tested.
        const std::string ending = std::string("= ") + c.shown;
        EXPECT_TRUE(caption.size() >= ending.size() && caption.ends_with(ending)) << caption;
    }
}

// The dependencies run from length to calc to dependent. While calc is edited, picking calc itself
// or dependent would make it depend on its own value, whereas length lies upstream and is
// accepted.
TEST_F(CalcCommandsTest, PicksThatWouldCloseACycleAreRefused) {
    GObj* length = measurement(2);
    GObj* calc = calculation("m0*2", {length});
    GObj* dependent = calculation("m0+1", {calc});
    selectGObj(calc);
    dialog.script = [&] {
        EXPECT_TRUE(calcPickActive());
        EXPECT_FALSE(calcPickObject(calc));
        EXPECT_FALSE(calcPickObject(dependent));
        insertCalcToken(kOpAdd);
        // The length is already the row's first reference, so the pick reuses m0 and adds no
        // second one. With length 2 the row m0*2+m0 gives 2*2+2 = 6.
        EXPECT_TRUE(calcPickObject(length));
        return true;
    };
    ASSERT_EQ(OnCalculate(2), 0);
    EXPECT_FALSE(calcPickActive());
    EXPECT_EQ(tokens(calc), tokensOf("m0*2+m0"));
    EXPECT_DOUBLE_EQ(value(calc), 6);
}

TEST_F(CalcCommandsTest, ANewFunctionOnAPolarSystemStartsInPolarForm) {
    RecordingAlertPresenter alerts;
    FakeMetricsPort port;
    port.install();  // the system's labels are measured
    ReplayingUndo undo;
    currentSketch()->window = Rect16{0, 0, 800, 600};
    // Starts at a value that is neither expected form, so the checks fail if the script never ran.
    std::int32_t form = -1;
    dialog.script = [&form] {
        // The form is read while the edit is open, and the script then cancels so that no function
        // is made. The same script runs before and after the switch to the polar grid, so only the
        // grid can account for the different form.
        form = calcForm();
        return false;
    };
    EXPECT_NE(OnCalculate(kCalcModeFunction), 0);
    EXPECT_EQ(form, kFormYOfX);
    ASSERT_EQ(gridFormCommand(kPolarGrid), 0);
    EXPECT_NE(OnCalculate(kCalcModeFunction), 0);
    EXPECT_EQ(form, kFormROfTheta);
    undo.releaseAll();
}

}  // namespace
}  // namespace trellion::testing
