// Compiling and evaluating expressions: the table of edge cases, reference
// numbering, unit analysis and rows that must be refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "../expression_test_objects.h"
#include "compute/expressions/expression_compiler.h"
#include "compute/expressions/expression_evaluator.h"
#include "compute/expressions/expression_math.h"
#include "compute/expressions/expression_unit_analysis.h"
#include "core/memory/memory_reserve.h"
#include "model/geometry/display_units.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::TestObject;

// NaN never compares equal, even to itself, so the table's reader has to test for it with
// std::isnan.
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// On a successful compile errorPosition is 0. The value is read only for rows that compile, so
// failing rows just carry 0 there.
struct EdgeCase {
    const char* text;
    std::int32_t form;
    std::int32_t angleUnit;
    int compileResult;
    int errorPosition;
    double value;  // kUndefined: the evaluation is undefined
};

// A depth of 2 gives "((2))".
std::string nested(int depth) {
    return std::string(depth, '(') + "2" + std::string(depth, ')');
}

class ExpressionCompileTest : public testing::EngineTest {
  protected:
    DisplayUnits units;
};

TEST_F(ExpressionCompileTest, EdgeCasesCompileAndEvaluateAsDocumented) {
    // The table stores c_str() pointers into these two strings, so they have to outlive it. Depth
    // 23 is the deepest accepted; at 24 the reported position 23 is the index of the last opening
    // parenthesis.
    const std::string deepest = nested(23);
    const std::string tooDeep = nested(24);
    constexpr int P = kFormPlainCalculation;
    constexpr int F = kFormYOfX;
    constexpr int R = 0;
    constexpr int D = 1;
    // Powers group from the right, so 2^3^2 is 2^9 = 512, and bind tighter than negation, so -2^2
    // is -4. Division and multiplication go left to right, so 8/2*2 is 8. Halves round upwards:
    // 2.5 to 3 and -2.5 to -2. Function rows are evaluated at x = 2, which makes "3x" 6. An
    // unclosed opening is reported one past the last token, so "(2" gives 2.
    const EdgeCase cases[] = {
        {"2^3^2", P, R, kCompiled, 0, 512},
        {"-2^2", P, R, kCompiled, 0, -4},
        {"2^-2", P, R, kCompiled, 0, 0.25},
        {"8/2*2", P, R, kCompiled, 0, 8},
        {"2-3-4", P, R, kCompiled, 0, -5},
        {"2+3*4", P, R, kCompiled, 0, 14},
        {"-(2+3)", P, R, kCompiled, 0, -5},
        {"--2", P, R, kCompiled, 0, 2},
        {"2*-3", P, R, kCompiled, 0, -6},
        {"~3+1", P, R, kCompiled, 0, -2},
        {"1/0", P, R, kCompiled, 0, kInf},
        {"0/0", P, R, kCompiled, 0, kUndefined},
        {"ln(0)", P, R, kCompiled, 0, -kInf},
        {"ln(-1)", P, R, kCompiled, 0, kUndefined},
        {"log(1000)", P, R, kCompiled, 0, 3},
        {"sqrt(-0.0001)", P, R, kCompiled, 0, kUndefined},
        {"sgn(0)", P, R, kCompiled, 0, 0},
        {"sgn(-7)", P, R, kCompiled, 0, -1},
        {"round(-2.5)", P, R, kCompiled, 0, -2},
        {"round(2.5)", P, R, kCompiled, 0, 3},
        {"trunc(-2.7)", P, R, kCompiled, 0, -2},
        {"Arcsin(2)", P, R, kCompiled, 0, kUndefined},
        {"sin(30)", P, D, kCompiled, 0, std::sin(30 * kRadiansPerDegree)},
        {"Arcsin(1)", P, D, kCompiled, 0, std::asin(1.0) * kDegreesPerRadian},
        {"1[rad]", P, D, kCompiled, 0, 57.295779513082195},
        {"30[deg]", P, R, kCompiled, 0, 30 * 0.017453292519943334},
        {"(-8)^(1/3)", P, R, kCompiled, 0, -2},
        {"(-8)^(2/3)", P, R, kCompiled, 0, 4},
        {"(-1)^0.5", P, R, kCompiled, 0, kUndefined},
        {"0^0", P, R, kCompiled, 0, 1},
        {"(0/0)^0", P, R, kCompiled, 0, kUndefined},
        {"1^(0/0)", P, R, kCompiled, 0, kUndefined},
        {"pi", P, R, kCompiled, 0, 3.1415926535898},
        {"2pi", P, R, kCompiled, 0, 2 * 3.1415926535898},
        {"2(3+1)", P, R, kCompiled, 0, 8},
        {"4cos(0)", P, R, kCompiled, 0, 4},
        {"3x", F, R, kCompiled, 0, 6},
        {"x^2-x", F, R, kCompiled, 0, 2},
        {"2.", P, R, kCompiled, 0, 2},
        {".5", P, R, kCompiled, 0, 0.5},
        {deepest.c_str(), P, R, kCompiled, 0, 2},
        // Failures, with the index of the last token read.
        {"(2", P, R, kUnclosedOpening, 2, 0},
        {"sin(2", P, R, kUnclosedOpening, 2, 0},
        {"2)", P, R, kClosingWithoutOpening, 1, 0},
        {"2+", P, R, kOperandMissing, 2, 0},
        {"2+.", P, R, kOperandMissing, 3, 0},
        {"(2)(3)", P, R, kUnexpectedToken, 3, 0},
        {"2.5.3", P, R, kUnexpectedToken, 3, 0},
        {"pi2", P, R, kUnexpectedToken, 1, 0},
        {"x(2)", F, R, kUnexpectedToken, 1, 0},
        {")(", P, R, kUnexpectedToken, 0, 0},
        {"2[deg]x", F, R, kCompiled, 0, 2 * kRadiansPerDegree * 2},
        {"x[deg]", F, R, kUnexpectedToken, 1, 0},
        {"", P, R, kNoTokens, 0, 0},
        {tooDeep.c_str(), P, R, kNestingTooDeep, 23, 0},
        // A plain calculation has no variable.
        {"x+1", P, R, kUnexpectedToken, 0, 0},
        // No parent 0 to refer to.
        {"m0+1", P, R, kUnexpectedToken, 0, 0},
        {"f0(2)", P, R, kUnexpectedToken, 0, 0},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.text);
        units.angleUnit = c.angleUnit;
        setDisplayUnits(units);
        TestObject object;
        // Starting from -1 shows that the compiler writes the position on success too, where 0 is
        // expected.
        int position = -1;
        ASSERT_EQ(object.define(c.form, c.text, {}, &position), c.compileResult);
        EXPECT_EQ(position, c.errorPosition);
        if (c.compileResult != kCompiled) {
            continue;
        }
        const double x = 2.0;
        // An arbitrary marker: an undefined evaluation must return 0 and leave the caller's result
        // as it was.
        double result = 12345.0;
        // Only function forms get a variable; a plain calculation is evaluated with a null
        // pointer.
        const int defined = object.evaluate(isFunctionForm(c.form) ? &x : nullptr, &result);
        // Infinity counts as a defined value, so 1/0 takes the other branch while 0/0 takes this
        // one.
        if (std::isnan(c.value)) {
            EXPECT_EQ(defined, 0);
            EXPECT_EQ(result, 12345.0);
        } else {
            EXPECT_EQ(defined, 1);
            EXPECT_DOUBLE_EQ(result, c.value);
        }
    }
}

TEST_F(ExpressionCompileTest, SyntaxCheckAllocatesNothingAndKeepsReferenceNumbers) {
    std::vector<ExprToken> tokens = testing::tokensOf("m1*(m0+f1(2))");
    CalcTokens row{kFormPlainCalculation, static_cast<std::int32_t>(tokens.size()), tokens.data()};
    // With each heap request that reaches the hook refused, a result of kCompiled means the check
    // got by without them.
    setHeapRefusalHook([](std::size_t) { return true; });
    int position = -1;
    // There is no owner here, so m1, m0 and f1 are accepted without parents to match. With an
    // owner that has no parents, "m0+1" is refused in the table above.
    EXPECT_EQ(compileExpression(-1, &row, nullptr, nullptr, nullptr, &position), kCompiled);
    EXPECT_EQ(position, 0);
    // A full compile renumbers references by first use, which would turn m1 into m0; the check
    // must leave the row alone.
    EXPECT_EQ(tokens, testing::tokensOf("m1*(m0+f1(2))"));
    tokens.pop_back();
    // The row holds a bare pointer and its own count, so shortening the vector does not shorten
    // the row.
    row.count--;
    EXPECT_EQ(compileExpression(-1, &row, nullptr, nullptr, nullptr, &position), kUnclosedOpening);
}

TEST_F(ExpressionCompileTest, OutOfMemoryGivesCodeFiveAndLeavesNothing) {
    std::vector<ExprToken> tokens = testing::tokensOf("1+2");
    CalcTokens row{kFormPlainCalculation, static_cast<std::int32_t>(tokens.size()), tokens.data()};
    releaseMemoryReserve();
    for (int allowed = 0; allowed < 3; ++allowed) {
        int requests = 0;
        // Lets the first `allowed` requests through and refuses the rest, so that the failure
        // falls on the first, second and third allocation in turn.
        setHeapRefusalHook([&](std::size_t) { return requests++ >= allowed; });
        CalcCode code;
        ReferenceList list;
        EXPECT_EQ(compileExpression(-1, &row, nullptr, &code, &list, nullptr), kCompileOutOfMemory);
        // Both outputs must come back null after a failure, whichever allocation failed, so the
        // caller has nothing to free.
        EXPECT_EQ(code.ops, nullptr);
        EXPECT_EQ(list.parents, nullptr);
    }
}

TEST_F(ExpressionCompileTest, CodeThatWouldLeaveTheEvaluationStackIsUndefined) {
    // No compiled row looks like this; the evaluator must still stay inside its stack.
    double constants[] = {1.0};
    // One constant more than the evaluation stack holds, so the last push has no room.
    std::vector<ExprToken> deep(kEvaluationStackSize + 1, static_cast<ExprToken>(kClassConstant));
    // Apart from the first, these rows run out of operands: an operator, function or call on an
    // empty stack, and a multiplication with a single operand.
    const std::vector<ExprToken> bad[] = {
        deep, {kOpAdd}, {kOpNegate}, {functionToken(kFnSin)}, {callToken(0)},
        {static_cast<ExprToken>(kClassConstant), kOpMultiply},
    };
    TestObject owner;
    for (const std::vector<ExprToken>& ops : bad) {
        CalcCode code;
        // The code borrows the vector's tokens and the local constants, so it must not be passed
        // to freeExpressionCode().
        code.ops = const_cast<ExprToken*>(ops.data());
        code.constants = constants;
        code.opCount = static_cast<std::int32_t>(ops.size());
        code.constCount = 1;
        double result = 7.0;
        EXPECT_EQ(evaluateExpression(code, owner, nullptr, &result), 0) << ops.size();
        EXPECT_EQ(result, 7.0);
        // Nothing is expected of the result here; the unit analysis just has to get through the
        // same malformed code.
        computeCodeUnits(&code, &owner, nullptr, nullptr);
    }
    // The unit analysis has a stack of its own.
    std::vector<ExprToken> deeper(kOperatorStackSize + 2, static_cast<ExprToken>(kClassConstant));
    CalcCode code;
    code.ops = deeper.data();
    code.constants = constants;
    code.opCount = static_cast<std::int32_t>(deeper.size());
    code.constCount = 1;
    computeCodeUnits(&code, &owner, nullptr, nullptr);
    // The analysis has no failure result, so running out of stack shows as a unit conflict.
    EXPECT_EQ(code.unitConflict, 1);
}

TEST_F(ExpressionCompileTest, ReferencesAreNumberedInOrderOfFirstUse) {
    TestObject a, b, unused;
    a.value = 1;
    b.value = 10;
    TestObject calc;
    ASSERT_EQ(calc.define(kFormPlainCalculation, "m2+m0*m2", {&a, &unused, &b}), kCompiled);
    // The same parent used twice gets one reference; the unused one is dropped.
    EXPECT_EQ(calc.parents, (std::vector<TestObject*>{&b, &a}));
    // The stored row is renumbered along with the parents: m2 is met first and becomes m0, and m0
    // becomes m1. With b = 10 and a = 1 the value is 10 + 1*10 = 20.
    EXPECT_EQ(std::vector<ExprToken>(calc.row.tokens, calc.row.tokens + calc.row.count),
              testing::tokensOf("m0+m1*m0"));
    double result = 0;
    ASSERT_EQ(calc.evaluate(nullptr, &result), 1);
    EXPECT_EQ(result, 20);
    // Parent values are read at evaluation time, so this takes effect without compiling again.
    b.valueDefined = false;
    EXPECT_EQ(calc.evaluate(nullptr, &result), 0);
}

TEST_F(ExpressionCompileTest, ObjectNumberedFirstStandsFirstEvenWhenUnused) {
    TestObject a, b;
    std::vector<ExprToken> tokens = testing::tokensOf("m1+1");
    CalcTokens row{kFormPlainCalculation, static_cast<std::int32_t>(tokens.size()), tokens.data()};
    a.parents = {&a, &b};
    CalcCode code;
    ReferenceList list;
    // The first argument names the parent that must become reference 0, where define() passes -1
    // for no such parent. The row mentions just m1, yet parent 0 is listed ahead of it.
    ASSERT_EQ(compileExpression(0, &row, &a, &code, &list, nullptr), kCompiled);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.parents[0], 0);
    EXPECT_EQ(list.parents[1], 1);
    // The tokens belong to the vector, so just the list and the code are freed.
    freeReferenceList(&list);
    freeExpressionCode(&code);
}

TEST_F(ExpressionCompileTest, FunctionCallsEvaluateTheirFunctionOnce) {
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "x^2+1", {}), kCompiled);
    TestObject g;
    ASSERT_EQ(g.define(kFormYOfX, "f0(x)*f0(x)-f0(3)", {&f}), kCompiled);
    const double x = 2;
    double result = 0;
    ASSERT_EQ(g.evaluate(&x, &result), 1);
    // At x = 2 the function gives 5 and at 3 it gives 10, hence 5*5 - 10.
    EXPECT_EQ(result, 25 - 10);
    // A parent that is not a function leaves the argument as it is.
    TestObject plain;
    TestObject h;
    ASSERT_EQ(h.define(kFormYOfX, "f0(x+1)", {&plain}), kCompiled);
    ASSERT_EQ(h.evaluate(&x, &result), 1);
    // The parent has neither data nor a function row, so the call hands back its argument, 2 + 1.
    EXPECT_EQ(result, 3);
}

TEST_F(ExpressionCompileTest, UnitAnalysisOfPlainCalculations) {
    TestObject area, length, number;
    area.units = {0, 2, 0};
    length.units = {0, 1, 0};
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "x*2", {}), kCompiled);
    // Powers that do not fit 32 bits make a conflict.
    struct UnitCase {
        const char* text;
        UnitPowers expected;
    };
    // Expected values are angle power, distance power and conflict. A sum of unlike units keeps
    // the left operand's powers and sets the conflict, as in area plus length. A root needs an
    // even power: sqrt(m0) halves 2 to 1, while sqrt(m1) keeps 1 and conflicts. On overflow the
    // last power that fitted stays: 50000*50000 is 2.5 billion, above 2147483647, so 50000
    // remains, and in the long product the third factor is the one that no longer fits.
    const UnitCase cases[] = {
        {"m0+m1", {0, 2, 1}},
        {"m1^2", {0, 2, 0}},
        {"m1^m2", {0, 1, 1}},
        {"m1^0.5", {0, 1, 1}},
        {"m2^m1", {0, 0, 1}},
        {"sqrt(m0)", {0, 1, 0}},
        {"sqrt(m1)", {0, 1, 1}},
        {"m0/m1", {0, 1, 0}},
        {"3[cm]*2[in]", {0, 2, 0}},
        {"Arcsin(0.5)+30[deg]", {1, 0, 0}},
        {"sin(m1)", {0, 0, 0}},
        {"ln(m1)", {0, 1, 1}},
        {"abs(-m1)", {0, 1, 0}},
        {"f3(3[cm])", {0, 1, 0}},
        {"(m1^50000)^50000", {0, 50000, 1}},
        {"(m1^1000000000)*(m1^1000000000)*(m1^1000000000)", {0, 2000000000, 1}},
        {"m1/(m1^1000000000)/(m1^1000000000)/(m1^1000000000)", {0, -1999999999, 1}},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.text);
        TestObject calc;
        // The order fixes the names in the table: m0 is the area, m1 the length, m2 the bare
        // number and f3 the function.
        ASSERT_EQ(calc.define(kFormPlainCalculation, c.text, {&area, &length, &number, &f}),
                  kCompiled);
        EXPECT_EQ(calc.code.anglePower, c.expected.anglePower);
        EXPECT_EQ(calc.code.distancePower, c.expected.distancePower);
        EXPECT_EQ(calc.code.unitConflict, c.expected.conflict);
    }
    // The called function's own unit fields follow the argument it was given.
    EXPECT_EQ(f.code.distancePower, 1);
}

TEST_F(ExpressionCompileTest, UnitLiteralsFollowTheSketchUnits) {
    TestObject calc;
    ASSERT_EQ(calc.define(kFormPlainCalculation, "2.54[cm]+1[in]", {}), kCompiled);
    double result = 0;
    ASSERT_EQ(calc.evaluate(nullptr, &result), 1);
    // 2.54 cm is one inch, so the sum is two inches.
    EXPECT_DOUBLE_EQ(result, 200);  // pixels at 100 pixels per inch
    units.lengthUnit = 2;
    setDisplayUnits(units);
    // No new define() is needed after a change of unit, because the conversion to the display unit
    // happens during evaluation.
    ASSERT_EQ(calc.evaluate(nullptr, &result), 1);
    EXPECT_DOUBLE_EQ(result, 2);
    units.pixelsPerUnit = {1, 50 / 2.54, 50};  // the literal was read at 100 pixels per inch
    setDisplayUnits(units);
    ASSERT_EQ(calc.evaluate(nullptr, &result), 1);
    // The literals stay at the 200 pixels fixed when they were read, and 200 / 50 is 4.
    EXPECT_DOUBLE_EQ(result, 4);
}

TEST_F(ExpressionCompileTest, SquaresAndCubesAreRoundedOnceFromTheExactProduct) {
    const double inf = std::numeric_limits<double>::infinity();
    const double tie = 1 + std::ldexp(1.0, -27);  // its square lies halfway between doubles
    struct PowerCase {
        double x, y, expected;
    };
    // The double written 0.1 lies slightly above one tenth, which is why its cube rounds to the
    // double after 0.001. The exponent 10 covers a power that is neither a square nor a cube.
    const PowerCase cases[] = {
        {tie, 2, 1 + std::ldexp(1.0, -26)},
        {-3, 3, -27},
        {0.1, 3, 0.0010000000000000002},  // the double nearest 0.1 cubed
        {-0.0, 3, -0.0},
        {inf, 3, inf},
        {-inf, 3, -inf},
        {1e200, 3, inf},
        {-inf, 2, inf},
        {2, 10, 1024},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.x);
        double result = 0;
        ASSERT_TRUE(evaluatePower(c.x, c.y, &result));
        EXPECT_EQ(result, c.expected);
        // Equality treats 0.0 and -0.0 as the same, so the sign of the zero in the (-0.0)^3 case
        // needs its own check.
        EXPECT_EQ(std::signbit(result), std::signbit(c.expected));
    }
    double result = 0;
    // NaN cannot go in the table, since its equality check would fail even for the right answer.
    EXPECT_TRUE(std::isnan(cubeOf(std::nan(""))));
    EXPECT_FALSE(evaluatePower(-1, 0.5, &result));
}

TEST_F(ExpressionCompileTest, PrecedenceClassesFoldTokensForTheTextWriters) {
    EXPECT_EQ(tokenPrecedenceClass(kOpPower), 4);
    EXPECT_EQ(tokenPrecedenceClass(functionToken(kFnSqrt)), 8);
    EXPECT_EQ(tokenPrecedenceClass(callToken(3)), 8);
    EXPECT_EQ(tokenPrecedenceClass(kTokenCloseParen), 9);
    EXPECT_EQ(tokenPrecedenceClass(kTokenVariable), -1);
    EXPECT_EQ(tokenPlacementClass(kOpSubtract), 0);
    EXPECT_EQ(tokenPlacementClass(kOpNegate), 0);
    EXPECT_EQ(tokenPlacementClass(kOpPower), 1);
    EXPECT_EQ(tokenPlacementClass(kTokenOpenParen), -1);
    // Negation ranks below a power, in step with -2^2 being -(2^2).
    EXPECT_EQ(precedenceRelation(tokenPrecedenceClass(kOpNegate), tokenPrecedenceClass(kOpPower)),
              -1);
}

}  // namespace
}  // namespace trellion
