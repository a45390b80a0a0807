/*
 * Feeds typed number texts to parseNumberEntry and checks whether each is accepted, its value and
 * the number of decimals reported. The tables of texts run through expectCases, which also checks
 * that a refused text leaves the caller's value alone. One test switches the decimal separator to
 * a comma first, so the same kind of text is read under both settings.
 */
#include "compute/expressions/number_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "compute/expressions/expression_tokens.h"
#include "core/styles/display_metrics.h"
#include "support/comma_locale.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

class NumberEntryTest : public testing::EngineTest {
  protected:
    void TearDown() override {
        testing::dropCommaLocalePath();
        EngineTest::TearDown();
    }
};

// For a refused text, ok = 0, the value and decimals columns are not looked at.
struct Case {
    const char16_t* text;
    int ok;
    double value;
    int decimals;
};

void expectCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        const std::u16string exact(c.text);
        // Neither 99 nor -99 is expected by any accepted case, so a result that was never written
        // cannot pass for a right one.
        int decimals = 99;
        double value = -99;
        EXPECT_EQ(parseNumberEntry(exact.data(), exact.size(), &decimals, &value), c.ok)
            << ::testing::PrintToString(exact);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(decimals, c.decimals);
        } else {
            EXPECT_EQ(value, -99);  // the caller keeps its value
        }
    }
}

TEST_F(NumberEntryTest, TypedExpressionsAndTheirDecimals) {
    // In the accepted cases the decimals are those of the longest fraction typed, so 1.5 + 2.125
    // gives 3 and 2^10 gives 0. A division or a named constant gives -1.
    expectCases({
        {u"3/4", 1, 0.75, -1},
        {u"2.50", 1, 2.5, 2},
        {u"pi/2", 1, kPi / 2, -1},
        {u"-PI", 1, -kPi, -1},
        {u"2\u03c0", 1, 2 * kPi, -1},
        {u" 1.5 + 2.125 ", 1, 3.625, 3},
        {u"2^10", 1, 1024, 0},
        {u"-(3)", 1, -3, 0},
        {u"e", 1, kLiteralE, -1},
        {u"2,5", 0, 0, 0},  // a comma where the decimal point is a full stop
        {u"1/0", 0, 0, 0},  // infinite
        {u"(-1)^0.5", 0, 0, 0},
        {u"", 0, 0, 0},
        {u"   ", 0, 0, 0},
        {u"3x", 0, 0, 0},
        {u"((", 0, 0, 0},
        {u"p", 0, 0, 0},
        // An e written onto a number is neither read as a product nor as a
        // power of ten; apart from one it is the constant.
        {u"1e", 0, 0, 0},
        {u"2.5e3", 0, 0, 0},
        {u"1.e", 0, 0, 0},
        {u"2E", 0, 0, 0},
        {u"2 e", 1, 2 * kLiteralE, -1},
        {u"2*e", 1, 2 * kLiteralE, -1},
    });
}

TEST_F(NumberEntryTest, TheLocalesSeparatorIsTheDecimalPoint) {
    if (!testing::buildCommaLocale()) {
        GTEST_SKIP() << "localedef could not build a test locale";
    }
    testing::learnDecimalComma();
    // The full stop is still read as a decimal point beside the comma.
    expectCases({
        {u"2,5", 1, 2.5, 1},
        {u"0,125*2", 1, 0.25, 3},
        {u"2.5", 1, 2.5, 1},
    });
}

TEST_F(NumberEntryTest, DeepAndLongTextsAreRefused) {
    const std::u16string deep = std::u16string(200, u'(') + u"1" + std::u16string(200, u')');
    int decimals = 0;
    double value = 0;
    EXPECT_EQ(parseNumberEntry(deep.data(), deep.size(), &decimals, &value), 0);
    const std::u16string huge(5000, u'1');
    EXPECT_EQ(parseNumberEntry(huge.data(), huge.size(), &decimals, &value), 0);
}

}  // namespace
}  // namespace trellion
