// Number literals in token rows, implied products and the literal-code shape.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../expression_test_objects.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/expressions/number_literal.h"
#include "core/memory/memory_reserve.h"
#include "model/geometry/display_units.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::tokensOf;

class NumberLiteralTest : public testing::EngineTest {};

TEST_F(NumberLiteralTest, ReadsLiteralsWithSignsConstantsAndSuffixes) {
    // consumed counts tokens, not characters: pi and a unit such as [deg] are one token each,
    // while every digit and the decimal point take one of their own.
    struct Case {
        const char* text;
        int consumed;
        int opClass;
        double value;
        bool named;
    };
    // Reading stops at the first token that cannot belong to the literal. 2.5.3 ends before its
    // second point after 3 tokens, and 2pi ends after the 2. In ~12.25+1 the ~ acts as a minus
    // sign, so 1 + 5 = 6 tokens are taken. The constants have 13 decimals, not the full precision
    // of a double, and the degree factor is that shorter pi over 180.
    const Case cases[] = {
        {"2.5.3", 3, kClassConstant, 2.5, false},
        {"2pi", 1, kClassConstant, 2, false},
        {"pi", 1, kClassConstant, 3.1415926535898, true},
        {"e", 1, kClassConstant, 2.7182818284591, true},
        {"-e", 2, kClassConstant, -2.7182818284591, true},
        {"~12.25+1", 6, kClassConstant, -12.25, false},
        {"30[deg]", 3, kClassAngleConstant, 30 * 0.017453292519943334, false},
        {"1[rad]", 2, kClassAngleConstant, 1, false},
        {"2[ddeg]", 2, kClassAngleConstant, 2 * 0.017453292519943334, false},
        {"3[px]", 2, kClassDistanceConstant, 3, false},
        {"1[in]", 2, kClassDistanceConstant, 100, false},
        {"2.54[cm]", 5, kClassDistanceConstant, 2.54 * (100 / 2.54), false},
        {"pi[deg]", 2, kClassAngleConstant, 3.1415926535898 * 0.017453292519943334, true},
        {"5.", 2, kClassConstant, 5, false},
        {".25", 3, kClassConstant, 0.25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<ExprToken> tokens = tokensOf(c.text);
        NumberLiteral literal;
        ASSERT_TRUE(parseNumberTokens(tokens.data(), static_cast<int>(tokens.size()), &literal));
        EXPECT_EQ(literal.consumed, c.consumed);
        EXPECT_EQ(literal.opClass, c.opClass);
        // Compared exactly, so the expected products above are written as a value times a unit
        // factor: 2.54 * (100 / 2.54) need not have the same last bit as a plain 100.
        EXPECT_EQ(literal.value, c.value);
        EXPECT_EQ(literal.namedConstant, c.named);
    }
    // A literal needs at least one digit or a named constant. A sign or a point alone is not
    // enough, and a parenthesis or x cannot begin one.
    for (const char* notLiteral : {".", ".+1", "x", "-", "(1)", "-.pi"}) {
        SCOPED_TRACE(notLiteral);
        const std::vector<ExprToken> tokens = tokensOf(notLiteral);
        NumberLiteral literal;
        EXPECT_FALSE(parseNumberTokens(tokens.data(), static_cast<int>(tokens.size()), &literal));
    }
}

TEST_F(NumberLiteralTest, NegatedZeroStaysPositiveAndLongFractionsKeep38Digits) {
    std::vector<ExprToken> tokens = tokensOf("-0.0");
    NumberLiteral literal;
    ASSERT_TRUE(parseNumberTokens(tokens.data(), 4, &literal));
    // Asked through signbit, because comparing with 0 would accept -0.0 too.
    EXPECT_FALSE(std::signbit(literal.value));

    // 0.1 followed by 39 more fraction digits: only the first 38 count, all are consumed.
    const std::string digits = "0." + std::string(37, '0') + "1" + "99";
    tokens = tokensOf(digits);
    ASSERT_TRUE(parseNumberTokens(tokens.data(), static_cast<int>(tokens.size()), &literal));
    EXPECT_EQ(literal.consumed, static_cast<int>(tokens.size()));
    // The 37 zeros put the 1 in the 38th decimal place, worth 1e-38. Had the two nines after it
    // counted as well, the value would be 1.99e-38.
    EXPECT_DOUBLE_EQ(literal.value, 1e-38);
    // The count of tokens available bounds the read.
    tokens = tokensOf("123");
    // Three digits are in the row but only two are offered, so the value is 12 and not 123.
    ASSERT_TRUE(parseNumberTokens(tokens.data(), 2, &literal));
    EXPECT_EQ(literal.value, 12);
}

TEST_F(NumberLiteralTest, ImpliedProductsAreMadeExplicit) {
    struct Case {
        const char* row;
        const char* explicitRow;
    };
    // A product sign goes in after digits or a unit when an operand follows. After pi, x or a
    // closing parenthesis the row stays as it is, so pix and (1)(2) come back unchanged.
    const Case cases[] = {
        {"2pi+3x", "2*pi+3*x"},  {"2(x+1)", "2*(x+1)"},
        {"4sin(x)", "4*sin(x)"}, {"2m0+3f1(x)", "2*m0+3*f1(x)"},
        {"2[deg]x", "2[deg]*x"}, {"pix", "pix"},
        {"pi2", "pi2"},          {"x(2)", "x(2)"},
        {"(1)(2)", "(1)(2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::vector<ExprToken> tokens = tokensOf(c.row);
        // The row is passed by address, and its tokens and count are read back after the call,
        // because inserting makes it longer: 2pi+3x grows from 5 tokens to 7.
        CalcTokens row{kFormYOfX, static_cast<std::int32_t>(tokens.size()),
                       static_cast<ExprToken*>(allocWithReserve(2 * tokens.size(), 0))};
        std::copy(tokens.begin(), tokens.end(), row.tokens);
        ASSERT_TRUE(insertImplicitProducts(&row));
        EXPECT_EQ(std::vector<ExprToken>(row.tokens, row.tokens + row.count),
                  tokensOf(c.explicitRow));
        freeWithReserve(row.tokens);
    }
}

TEST_F(NumberLiteralTest, ImplicitProductsCompileToTheSameCode) {
    testing::TestObject implicit, written;
    ASSERT_EQ(implicit.define(kFormYOfX, "2x(3+x)4sin(x)", {}), 4);  // x( is no product
    // The 2 gets its product with pi, but nothing is inserted between pi and the 3, so two
    // operands stand side by side and the row is refused.
    ASSERT_EQ(implicit.define(kFormYOfX, "2pi3", {}), 4);
    ASSERT_EQ(implicit.define(kFormYOfX, "3x+2(x-1)+5sin(2x)", {}), 0);
    ASSERT_EQ(written.define(kFormYOfX, "3*x+2*(x-1)+5*sin(2*x)", {}), 0);
    // The compiled codes are compared, not values, so the implied products have to yield the same
    // operations in the same order as the written ones. The object was refused twice before, so
    // this also shows that it can be defined again.
    EXPECT_EQ(std::vector<ExprToken>(implicit.code.ops, implicit.code.ops + implicit.code.opCount),
              std::vector<ExprToken>(written.code.ops, written.code.ops + written.code.opCount));
}

TEST_F(NumberLiteralTest, RecognisesLiteralCodeShapes) {
    struct Case {
        const char* text;
        std::int32_t form;
        bool literal;
    };
    // The accepted shape is one literal, with sign and unit if any, optionally times a whole power
    // of ten. Anything added after it, or a power of another base as in 2[cm]^3, breaks the shape,
    // and a function form is refused even for a plain 42.
    const Case cases[] = {
        {"42", kFormPlainCalculation, true},
        {"-3[cm]", kFormPlainCalculation, true},
        {"1.5*10^-3", kFormPlainCalculation, true},
        {"-2[deg]*10^4", kFormPlainCalculation, true},
        {"1.5*10^3+1", kFormPlainCalculation, false},
        {"1+2", kFormPlainCalculation, false},
        {"1.5*2[cm]^3", kFormPlainCalculation, false},
        {"42", kFormYOfX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testing::TestObject object;
        ASSERT_EQ(object.define(c.form, c.text, {}), 0);
        EXPECT_EQ(isNumberLiteralCode(c.form, object.code), c.literal);
    }
}

TEST_F(NumberLiteralTest, NamesWithOperatorsOrSpacesNeedParentheses) {
    EXPECT_FALSE(nameNeedsParentheses(u"AB", 2));
    EXPECT_TRUE(nameNeedsParentheses(u"m∠A B", 5));
    EXPECT_TRUE(nameNeedsParentheses(u"a-b", 3));
    // Only the first 2 characters are examined, so the minus sign after them does not count.
    EXPECT_FALSE(nameNeedsParentheses(u"ab-", 2));
}

}  // namespace
}  // namespace trellion
