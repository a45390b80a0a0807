// Derivative objects in a sketch: the Derivative command, re-deriving after
// the function changed, and the radians question.
#include <gtest/gtest.h>

#include "../calculation_sketch.h"
#include "compute/calculations/expression_redefinition.h"
#include "compute/derivatives/derivative_objects.h"
#include "compute/expressions/expression_evaluator.h"
#include "model/geometry/display_units.h"
#include "model/sketch/current_sketch.h"
#include "model/update/selection.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

class DerivativeObjectTest : public CalculationSketchTest {
  protected:
    // Replaces the tokens of an object while keeping its form, notation and genus, so only the
    // expression differs. The callers take 0 as success.
    int redefine(GObj* obj, std::string_view text) {
        // The redefinition points into this vector instead of holding its own tokens, so the
        // vector must live until redefineObject has returned.
        const std::vector<ExprToken> row = tokensOf(text);
        ExpressionRedefinition redefinition;
        redefinition.tokens = {expressionData(obj).tokens.form,
                               static_cast<std::int32_t>(row.size()),
                               const_cast<ExprToken*>(row.data())};
        redefinition.notation = expressionData(obj).notation;
        redefinition.genus = obj->genus;
        return redefineObject(obj, redefinition, true);
    }
};

TEST_F(DerivativeObjectTest, TheCommandDerivesEachSelectedFunctionExactly) {
    ReplayingUndo undo;
    GObj* f = function("x^3");
    GObj* g = function("x/2");
    selectGObj(f);
    selectGObj(g);
    // With two functions selected the command makes two derivatives but returns a single object,
    // so the results are looked up through their functions.
    GObj* last = newDerivative();
    ASSERT_NE(last, nullptr);
    std::vector<GObj*> ofF;
    collectDerivativesOf(f, ofF);
    ASSERT_EQ(ofF.size(), 1u);
    EXPECT_EQ(ofF[0]->genus, genus::ExactDerivative);
    EXPECT_EQ(parentsOf(ofF[0]), std::vector<GObj*>{f});
    EXPECT_EQ(tokens(ofF[0]), tokensOf("3*x^2"));
    std::vector<GObj*> ofG;
    collectDerivativesOf(g, ofG);
    ASSERT_EQ(ofG.size(), 1u);
    EXPECT_EQ(tokens(ofG[0]), tokensOf("1/2"));
    // One record makes them; making them exact records nothing more, so that
    // one Undo takes the command back.
    EXPECT_EQ(undo.records.size(), 1u);
    undo.releaseAll();
}

TEST_F(DerivativeObjectTest, DerivativesOfAChangedFunctionAreDerivedAgain) {
    ReplayingUndo undo;
    GObj* f = function("x^2");
    selectGObj(f);
    ASSERT_NE(newDerivative(), nullptr);
    std::vector<GObj*> first;
    collectDerivativesOf(f, first);
    ASSERT_EQ(first.size(), 1u);
    // Only the first derivative may be selected for the second command, which then builds a chain:
    // x^2, its derivative 2*x, and the derivative of that, 2.
    deselectAll();
    selectGObj(first[0]);
    ASSERT_NE(newDerivative(), nullptr);
    std::vector<GObj*> all;
    // The collection follows the chain beyond direct children. The derivative of f comes first and
    // the derivative of that derivative second, and the checks below index it in that order.
    collectDerivativesOf(f, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(tokens(all[1]), tokensOf("2"));

    ASSERT_EQ(redefine(f, "x^3"), 0);
    // Order matters here: the second entry is derived from the first, so 3*x^2 has to be in place
    // before 6*x can follow from it. Working from the old 2*x would give 2 again.
    ASSERT_EQ(rederiveDerivativeObjects(all), 0);
    EXPECT_EQ(tokens(all[0]), tokensOf("3*x^2"));
    EXPECT_EQ(tokens(all[1]), tokensOf("6*x"));
    undo.releaseAll();
}

TEST_F(DerivativeObjectTest, TrigonometryAsksForRadiansAndSwitchesOnYes) {
    RecordingAlertPresenter alerts;
    ReplayingUndo undo;
    sketchPrefs()->angleUnit = 1;
    // Changing the preference alone is not enough; the display units are a separate copy that has
    // to be refreshed from it. Both are checked after the command.
    refreshDisplayUnits();
    GObj* f = function("sin(x)");
    selectGObj(f);
    ASSERT_NE(newDerivative(), nullptr);
    // One question is asked and the angle unit ends at 0 in the preferences and in the display
    // units. The plain result cos(x) is right only in radians; in degrees the slope of the sine
    // would carry a factor of pi/180.
    EXPECT_EQ(alerts.questions.size(), 1u);
    EXPECT_EQ(sketchPrefs()->angleUnit, 0);
    EXPECT_EQ(displayUnits().angleUnit, 0);
    std::vector<GObj*> derivatives;
    collectDerivativesOf(f, derivatives);
    ASSERT_EQ(derivatives.size(), 1u);
    EXPECT_EQ(tokens(derivatives[0]), tokensOf("cos(x)"));
    undo.releaseAll();
}

TEST_F(DerivativeObjectTest, AFunctionDefinedByDataIsDifferentiatedApproximately) {
    ReplayingUndo undo;
    Doubling data;
    GObj* f = dataFunction(&data);
    ASSERT_NE(f, nullptr);
    selectGObj(f);
    GObj* derivative = newDerivative();
    ASSERT_NE(derivative, nullptr);
    // The command itself picks the approximate genus, as a function given by data has no
    // expression to differentiate.
    EXPECT_EQ(derivative->genus, genus::ApproxDerivative);
    EXPECT_EQ(parentsOf(derivative), std::vector<GObj*>{f});
    const double x = 3;
    double slope = 0;
    // The derivative's code refers to f as a parent, so it is evaluated together with its owner,
    // through which such references are resolved. A result of 1 means that a value was produced.
    ASSERT_EQ(evaluateExpression(expressionData(derivative).code, *expressionOwnerOf(derivative),
                                 &x, &slope),
              1);
    // A central difference has no truncation error on a straight line, so the tolerance only has
    // to cover rounding.
    EXPECT_NEAR(slope, 2, 1e-9);
    undo.releaseAll();
}

}  // namespace
}  // namespace trellion::testing
