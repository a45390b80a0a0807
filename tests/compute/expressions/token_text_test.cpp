// Display texts of tokens and the variable names of the forms.
#include <gtest/gtest.h>

#include "compute/expressions/token_text.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

// Checks two lookups that texts are built from: tokenToText, which gives a token's characters and
// says through an out parameter whether it is named, and getFunctionVariableNames, which gives a
// form's independent and dependent variable. Both checks walk a table of expected answers and
// depend on no order of calls.
class TokenTextTest : public testing::EngineTest {};

TEST_F(TokenTextTest, EveryKindOfTokenHasItsText) {
    struct Case {
        ExprToken token;
        // Changes the text of a function token: sin gives "sin(" with it and "sin" without.
        bool parenthesis;
        const char16_t* text;
        bool named;
    };
    const Case cases[] = {
        {7, false, u"7", false},
        {kTokenDecimalPoint, false, u".", false},
        {kTokenOpenParen, false, u"(", false},
        {kTokenCloseParen, false, u")", false},
        {kTokenPi, false, u"π", true},
        {kTokenE, false, u"e", true},
        {kTokenVariable, false, u"", false},
        {kOpDivide, false, u"/", false},
        {kOpPower, false, u"^", false},
        {kOpNegate, false, u"-", false},
        {functionToken(kFnSin), true, u"sin(", false},
        {functionToken(kFnSin), false, u"sin", false},
        {functionToken(kFnArctan), false, u"Arctan", false},
        {kTokenRadians, false, u" radians", false},
        {kTokenDegrees, false, u"°", false},
        {kTokenPixels, false, u" pixels", false},
        {kTokenInches, false, u" in.", false},
        {referenceToken(2), true, u"", false},
        {callToken(0), true, u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        // Starts as the opposite of the expected answer, so a call that left the flag unwritten
        // would fail.
        bool named = !c.named;
        EXPECT_EQ(tokenToText(c.token, c.parenthesis, &named), c.text);
        EXPECT_EQ(named, c.named);
    }
}

TEST_F(TokenTextTest, FormsNameTheirVariables) {
    // Rows are indexed by the form's value, so the four forms must run from 0 to 3 in this order.
    // The second column mirrors the first within each pair of forms.
    const char16_t* expected[4][2] = {{u"x", u"y"}, {u"y", u"x"}, {u"θ", u"r"}, {u"r", u"θ"}};
    for (std::int32_t form = kFormYOfX; form <= kFormThetaOfR; ++form) {
        const FunctionVariableNames names = getFunctionVariableNames(form);
        EXPECT_EQ(names.independent, expected[form][0]);
        EXPECT_EQ(names.dependent, expected[form][1]);
    }
}

}  // namespace
}  // namespace trellion
