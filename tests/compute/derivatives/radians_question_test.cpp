#include "compute/derivatives/radians_question.h"

#include <gtest/gtest.h>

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
    ASSERT_EQ(alerts.questions.size(), 2u);
    EXPECT_EQ(alerts.questions[0].title, u"Trigonometric Functions");
    alerts.questionAnswer = kAlertButtonNo;
    EXPECT_EQ(confirmTrigAngleUnits(), 0);
    EXPECT_EQ(confirmTrigAngleUnits(), 0);
    alerts.questionAnswer = kAlertButtonYes;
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

}  // namespace
}  // namespace trellion::testing
