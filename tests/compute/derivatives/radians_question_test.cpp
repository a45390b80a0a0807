/*
 * Checks when the question about switching from degrees to radians is put to the user, and how
 * long its answer lasts. Where a question may come up, a RecordingAlertPresenter logs it and
 * replies with whatever questionAnswer holds at that moment. A refusal is remembered outside the
 * presenter and shared by the derivative and sound entry points until resetRadiansQuestion(), so
 * the order of calls inside a test matters.
 */
#include "compute/derivatives/radians_question.h"

#include <gtest/gtest.h>

#include <vector>

#include "../expression_test_objects.h"
#include "model/geometry/display_units.h"
#include "support/engine_fixture.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

class RadiansQuestionTest : public EngineTest {};

TEST_F(RadiansQuestionTest, IsNotAskedAgainAfterARefusal) {
    RecordingAlertPresenter alerts;
    EXPECT_EQ(confirmTrigAngleUnits(), 1);
    EXPECT_EQ(confirmTrigAngleUnits(), 1);
    // Two calls gave two questions: an accepted switch is not remembered, unlike a refusal.
    ASSERT_EQ(alerts.questions.size(), 2u);
    EXPECT_EQ(alerts.questions[0].title, u"Trigonometric Functions");
    alerts.questionAnswer = kAlertButtonNo;
    EXPECT_EQ(confirmTrigAngleUnits(), 0);
    EXPECT_EQ(confirmTrigAngleUnits(), 0);
    alerts.questionAnswer = kAlertButtonYes;
    // The presenter would now say Yes, so a result of 0 shows that the earlier No is used without
    // asking. The count stays at 3: two accepted questions and one refused.
    EXPECT_EQ(confirmTrigAngleUnits(), 0);
    EXPECT_EQ(alerts.questions.size(), 3u);
    // A fresh engine asks again.
    resetRadiansQuestion();
    EXPECT_EQ(confirmTrigAngleUnits(), 1);
}

TEST_F(RadiansQuestionTest, TrigonometryIsFoundThroughCalls) {
    TestObject inner;
    ASSERT_EQ(inner.define(kFormYOfX, "Arctan(x)", {}), kCompiled);
    TestObject outer;
    ASSERT_EQ(outer.define(kFormYOfX, "f0(x)+x^2", {&inner}), kCompiled);
    TestObject plain;
    ASSERT_EQ(plain.define(kFormYOfX, "sqrt(x)*ln(x)", {}), kCompiled);
    EXPECT_TRUE(codeUsesTrigFunctions(inner.code, &inner));
    // The outer code holds no trigonometric token itself; the search has to go through its owner
    // to reach Arctan in the parent.
    EXPECT_TRUE(codeUsesTrigFunctions(outer.code, &outer));
    EXPECT_FALSE(codeUsesTrigFunctions(plain.code, &plain));
}

TEST_F(RadiansQuestionTest, IsAskedOnlyForTrigonometryOutsideRadians) {
    RecordingAlertPresenter alerts;
    TestObject trig;
    ASSERT_EQ(trig.define(kFormYOfX, "sin(x)", {}), kCompiled);
    TestObject plain;
    ASSERT_EQ(plain.define(kFormYOfX, "x^2", {}), kCompiled);
    EXPECT_EQ(askForRadiansBeforeDifferentiating(trig.code, &trig), 0);  // radians already
    DisplayUnits degrees;
    degrees.angleUnit = 1;
    setDisplayUnits(degrees);
    EXPECT_EQ(askForRadiansBeforeDifferentiating(plain.code, &plain), 0);
    EXPECT_TRUE(alerts.questions.empty());
    EXPECT_EQ(askForRadiansBeforeDifferentiating(trig.code, &trig), 1);
    EXPECT_EQ(alerts.questions.size(), 1u);
}

TEST_F(RadiansQuestionTest, TheSoundVariantAsksForTrigonometryAndSharesTheRefusal) {
    RecordingAlertPresenter alerts;
    DisplayUnits degrees;
    degrees.angleUnit = 1;
    // The row borrows the vector's storage, so the vector must outlive it and must not grow while
    // the row is in use.
    const auto row = [](std::vector<ExprToken>& tokens) {
        return CalcTokens{kFormYOfX, static_cast<std::int32_t>(tokens.size()), tokens.data()};
    };
    std::vector<ExprToken> plain = tokensOf("x^2+abs(x)");
    std::vector<ExprToken> inverse = tokensOf("3*Arccos(x)");
    setDisplayUnits(degrees);
    EXPECT_EQ(offerRadiansForTrigFunctions(row(plain)), 0);
    EXPECT_TRUE(alerts.questions.empty());
    alerts.questionAnswer = kAlertButtonNo;
    EXPECT_EQ(offerRadiansForTrigFunctions(row(inverse)), 0);
    ASSERT_EQ(alerts.questions.size(), 1u);
    EXPECT_EQ(alerts.questions[0].title, u"Trigonometric Functions");
    EXPECT_EQ(alerts.questions[0].message,
              u"Trig function angles repeat every 2π units in radians, or every 360 units in degrees. "
              u"Would you like to switch your preferred angle units from degrees to radians?\n\n"
              u"(You can also switch units yourself using Preferences.)");
    // That No also answers the derivative's question, and the other way round.
    EXPECT_EQ(confirmTrigAngleUnits(), 0);
    resetRadiansQuestion();
    EXPECT_EQ(confirmTrigAngleUnits(), 0);
    alerts.questionAnswer = kAlertButtonYes;
    // The second question was the refused one just above, so this call returns 0 despite the Yes
    // and the count stays at 2.
    EXPECT_EQ(offerRadiansForTrigFunctions(row(inverse)), 0);
    EXPECT_EQ(alerts.questions.size(), 2u);
}

}  // namespace
}  // namespace trellion::testing
