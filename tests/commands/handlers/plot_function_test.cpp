// Plot Function: one plot per selected function on one coordinate system;
// a function using trigonometry in a degree sketch offers radians once, and
// after a refusal the question is not asked again while the program runs.
#include <gtest/gtest.h>

#include <vector>

#include "../undo_test_support.h"
#include "commands/rows/command_handlers.h"
#include "compute/derivatives/radians_question.h"
#include "model/constraints/constraint.h"
#include "model/geometry/display_units.h"
#include "model/sketch/preferences.h"
#include "model/update/selection.h"
#include "support/recording_alert_presenter.h"
#include "support/token_rows.h"

namespace trellion::testing {
namespace {

// Runs the Plot Function handler on selected functions and checks the plots it adds, the questions
// it raises and the sketch's angle unit afterwards. The answer to the radians question outlives a
// single command, so SetUp resets it before each test; otherwise a refusal in one test would
// silence the question in the next. SetUp also puts the sketch in degrees, the unit in which the
// question arises.
class PlotFunctionTest : public UndoTest {
  protected:
    void SetUp() override {
        UndoTest::SetUp();
        resetRadiansQuestion();
        sketch->prefs.angleUnit = kDegrees;
        refreshDisplayUnits();
    }
    // Finds plots by walking the sketch's whole object chain, so a plot counts whether or not the
    // command left it selected.
    std::vector<GObj*> plots() const {
        std::vector<GObj*> out;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (obj->constraint == constraint::FunctionPlot) out.push_back(obj);
        return out;
    }
    static void run() { commandHandler(handler_slot::PlotFunction)(0); }
    RecordingAlertPresenter alerts;
};

TEST_F(PlotFunctionTest, EverySelectedFunctionGetsAPlotOnOneSystem) {
    GObj* f = functionInSketch("x^2");
    GObj* g = functionInSketch("2*x+1");
    deselectAll();
    selectGObj(f);
    selectGObj(g);
    run();
    const std::vector<GObj*> made = plots();
    ASSERT_EQ(made.size(), 2u);
    // Parent 1 of a plot is its coordinate system. Equal pointers show that the second plot reused
    // the system of the first.
    EXPECT_EQ(listPointer<GObj>(made[0]->parents, 1), listPointer<GObj>(made[1]->parents, 1)) << "one system";
    EXPECT_TRUE(alerts.questions.empty()) << "no trigonometry, no question";
}

TEST_F(PlotFunctionTest, TrigonometryInADegreeSketchAsksOnceAndARefusalHolds) {
    // The answer must be set before the run, because the question is put while the handler is
    // working.
    alerts.questionAnswer = kAlertButtonNo;
    for (const char* text : {"sin(x)", "cos(x)"}) {
        SCOPED_TRACE(text);
        deselectAll();
        selectGObj(functionInSketch(text));
        run();
    }
    // Two runs with trigonometry give one question, and refusing it still leaves a plot for each
    // function.
    EXPECT_EQ(alerts.questions.size(), 1u);
    EXPECT_EQ(sketch->prefs.angleUnit, kDegrees);
    EXPECT_EQ(plots().size(), 2u);
}

TEST_F(PlotFunctionTest, AcceptingRadiansSwitchesTheSketch) {
    alerts.questionAnswer = kAlertButtonYes;
    deselectAll();
    selectGObj(functionInSketch("tan(x)"));
    run();
    EXPECT_EQ(alerts.questions.size(), 1u);
    // Accepting changes the sketch's own preference, and the plot is made in the same run.
    EXPECT_EQ(sketch->prefs.angleUnit, kRadians);
    EXPECT_EQ(plots().size(), 1u);
}

}  // namespace
}  // namespace trellion::testing
