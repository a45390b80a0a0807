/*
 * Checks how compiled expressions are turned back into mathematical notation, by comparing the
 * markup of the resulting tree with expected text. Expressions are compiled through TestObject or
 * put together by hand, expressionMfs() builds the tree from the code and a context, and
 * writeMarkup() flattens it. The outcome also depends on state outside the code: the global
 * nesting counter, the display units and the sketch preferences.
 */
#include "compute/expressions/expression_mfs.h"

#include <gtest/gtest.h>

#include <string>

#include "../expression_test_objects.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/mfs_markup_fixture.h"
#include "mathtext/tree/mfs_text_run.h"
#include "model/geometry/display_units.h"
#include "model/model_test_support.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {
namespace {

using testing::MfsTreePtr;
using testing::TestObject;

// Parents are named a, b, c, ...
MfsNode* letterName(int index, bool* ownName, void*) {
    *ownName = false;
    // Works for the few parents used here: index 0 gives a and index 2 gives c.
    const char16_t letter = static_cast<char16_t>(u'a' + index);
    return newMfsText(nullptr, &letter, 1);
}

class ExpressionMfsTest : public testing::SketchTest {
  protected:
    void SetUp() override {
        // The base set-up has to run first, because the next line already uses the sketch.
        SketchTest::SetUp();
        sketch->prefs.mathItalicization = 0;  // plain trees to compare
    }

    // The markup of the expression `text` over parents a, b, c at a nesting counter.
    std::string markupOf(std::string_view text, int counter = 0) {
        TestObject object;
        TestObject a, b, c;
        EXPECT_EQ(object.define(kFormPlainCalculation, text, {&a, &b, &c}), kCompiled) << text;
        ExprMfsContext context;
        // The context borrows the object's code, so the tree is built and written out while the
        // object is still alive.
        context.code = &object.code;
        context.name = letterName;
        mathTextState().nestingCounter = counter;
        // In postfix code the last operation is the outermost one, so the walk starts there.
        // "m0/m1" is stored as m0, m1, divide, and the root is index 2.
        MfsTreePtr tree(expressionMfs(object.code.opCount - 1, nullptr, 0, 0, nullptr, context));
        // The counter is global, so it is put back to 0 for whatever runs next.
        mathTextState().nestingCounter = 0;
        return tree ? testing::narrow(testing::writeMarkup(tree.get())) : "(none)";
    }
};

TEST_F(ExpressionMfsTest, PostfixCodeAndNestingCounterGiveNotation) {
    struct Case {
        const char* text;
        int counter;
        const char* markup;
    };
    // The same code gives a built-up fraction at counter 0 and an inline slash at 1. Parentheses
    // come from the structure, not from the typed text: m0^(m1/m2) loses them, while m0-(m1-m2)
    // keeps them because without them it would read as (m0-m1)-m2.
    const Case cases[] = {
        {"m0/m1", 0, "</<T1xa><T1xb>>"},
        {"m0/m1", 1, "<H<T1xa><T3x / ><T1xb>>"},
        // Inside an exponent: built up at 0, inline from the step texts' 1.
        {"m0^(m1/m2)", 0, "<+<T1xa></<T1xb><T1xc>>>"},
        {"m0^(m1/m2)", 1, "<+<T1xa><H<T1xb><T3x / ><T1xc>>>"},
        {"m0^(m1^(m2/2))", 1, "<+<T1xa><+<T1xb><H<T1xc><T3x / ><T1x2>>>>"},
        {"m0+m1*m2", 3, "<H<T1xa><T3x + ><H<T1xb><!D7><T1xc>>>"},
        {"2^(1/2)", 0, "<+<T1x2></<T1x1><T1x2>>>"},
        {"(m0+m1)^2", 0, "<+<(<H<T1xa><T3x + ><T1xb>>><T1x2>>"},
        {"m0^(m1^m2)", 0, "<+<T1xa><+<T1xb><T1xc>>>"},
        {"-m0", 0, "<H<!103><T1xa>>"},
        {"-(m0+m1)", 0, "<H<!103><(<H<T1xa><T3x + ><T1xb>>>>"},
        {"m0*m1", 0, "<H<T1xa><!D7><T1xb>>"},
        {"m0-m1", 0, "<H<T1xa><H<T1x ><!103><T1x >><T1xb>>"},
        {"m0-(m1-m2)", 0, "<H<T1xa><H<T1x ><!103><T1x >><(<H<T1xb><H<T1x ><!103><T1x >><T1xc>>>>"},
        {"sin(m0)", 0, "<H<T3xsin><(<T1xa>>>"},
        {"Arcsin(m0)", 0, "<H<+<T3xsin><T2x-1>><(<T1xa>>>"},
        {"sqrt(m0)", 0, "<R<T1xa>>"},
        {"sqrt(m0)", 3, "<H<T4xsqrt><(<T1xa>>>"},
        {"abs(m0)", 0, "<|<T1xa>>"},
        {"pi", 0, "<!70>"},
        {"e", 0, "<T1xe>"},
        {"3.1416", 0, "<T6x3.1416>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(markupOf(c.text, c.counter), c.markup) << c.text << " at " << c.counter;
    }
}

TEST_F(ExpressionMfsTest, AngleConstantsShowInTheSketchUnit) {
    CalcCode code;
    // Built by hand, with a single angle constant that refers to entry 0. The arrays are local, so
    // this code must not be freed.
    ExprToken ops[] = {kClassAngleConstant};
    double constants[] = {kPi / 2};
    code.ops = ops;
    code.constants = constants;
    code.opCount = 1;
    code.constCount = 1;
    ExprMfsContext context;
    context.code = &code;
    DisplayUnits units;
    units.angleUnit = 1;
    setDisplayUnits(units);
    // The display units and the sketch preference are switched together. The constant itself stays
    // in radians, so pi/2 shows as 90 here and as 1.5708 below.
    sketch->prefs.angleUnit = kDegrees;
    MfsTreePtr degrees(expressionMfs(0, nullptr, 0, 0, nullptr, context));
    ASSERT_NE(degrees, nullptr);
    EXPECT_EQ(testing::narrow(testing::writeMarkup(degrees.get())), "<H<T2x90><!B0>>");
    units.angleUnit = 0;
    setDisplayUnits(units);
    sketch->prefs.angleUnit = kRadians;
    MfsTreePtr radians(expressionMfs(0, nullptr, 0, 0, nullptr, context));
    ASSERT_NE(radians, nullptr);
    EXPECT_EQ(testing::narrow(testing::writeMarkup(radians.get())), "<H<T6x1.5708><T8x radians>>");
}

TEST_F(ExpressionMfsTest, OnlyExactlyTheLiteralPiIsTheSymbol) {
    TestObject object;
    ASSERT_EQ(object.define(kFormPlainCalculation, "pi", {}), kCompiled);
    // Overwrites the compiled constant in place. The new value differs from the literal
    // 3.1415926535898 only in its last digits, yet it must be written as a number. No name
    // callback is set, as the code has no references.
    object.code.constants[tokenIndex(object.code.ops[0])] = 3.14159265358979;
    ExprMfsContext context;
    context.code = &object.code;
    MfsTreePtr tree(expressionMfs(0, nullptr, 0, 0, nullptr, context));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(testing::narrow(testing::writeMarkup(tree.get())), "<T7x3.14159>");
}

}  // namespace
}  // namespace trellion
