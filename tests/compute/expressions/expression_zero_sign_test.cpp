// A computed value never keeps a negative zero, so the single-value evaluator
// and batch programs (which fold constants and drop neutral terms) give the
// same bits, the sign of zero included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../expression_test_objects.h"
#include "compute/expressions/expression_evaluator.h"
#include "compute/expressions/expression_program.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::TestObject;

// Strict on purpose: == would take -0.0 for 0.0, the very difference these tests look for.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The starting values are marks. A defined flag of 9 is neither 0 nor 1, so a batch that writes
// nothing, or a program that was never built, fails the callers' check for 1.
struct BatchResult {
    double value = -777.0;
    std::uint8_t defined = 9;
};

// Builds a program, runs it for a single x and releases it. EXPECT stands here and not ASSERT
// because a fatal assertion can only be used in a function returning void; the null check then
// keeps the evaluation from running without a program.
BatchResult runOne(TestObject& f, double x) {
    bool undefined = false;
    ExprProgram* program = f.program(&undefined);
    EXPECT_NE(program, nullptr);
    BatchResult r;
    if (program != nullptr) {
        evaluateExpressionBatch(*program, 1, &x, false, &r.value, &r.defined);
        releaseExpressionProgram(program);
    }
    return r;
}

class ExpressionZeroSignTest : public testing::EngineTest {};

TEST_F(ExpressionZeroSignTest, ZeroResultsArePositiveInBothEvaluators) {
    TestObject negativeZero;
    negativeZero.value = -0.0;
    // Most of these give -0.0 in plain floating point, for instance 0*(-1), trunc(-0.5) and
    // 0/(-3). The power (-2)^(-1075) is half the smallest denormal in size, so it underflows to a
    // zero with a minus sign. The texts with m0 bring the negative zero in from a parent's stored
    // value.
    const char* zeros[] = {"0*(-1)",   "-(2-2)",      "trunc(-0.5)",  "0/(-3)",
                           "(-x)*0",   "x*(-1)",      "m0",           "-m0",
                           "sgn(x)*0", "round(-0.4)", "(-2)^(-1075)", "x-x"};
    for (const char* text : zeros) {
        SCOPED_TRACE(text);
        TestObject f;
        ASSERT_EQ(f.define(kFormYOfX, text, {&negativeZero}), kCompiled);
        // Both zeros are tried as x, because the sign of the argument decides the sign of a
        // product: x*(-1) is -0.0 for x = 0.0, but 0.0 for x = -0.0.
        for (const double x : {0.0, -0.0}) {
            double single = -1;
            ASSERT_EQ(f.evaluate(&x, &single), 1);
            EXPECT_TRUE(sameBits(single, 0.0)) << single;
            const BatchResult batch = runOne(f, x);
            ASSERT_EQ(batch.defined, 1);
            EXPECT_TRUE(sameBits(batch.value, 0.0)) << batch.value;
        }
    }
}

// Dividing by a zero that was negated is a division by +0 in both.
TEST_F(ExpressionZeroSignTest, DivisionByAFoldedZeroHasOneSign) {
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "x/(-(2-2))", {}), kCompiled);
    TestObject g;
    ASSERT_EQ(g.define(kFormYOfX, "1/(x+0)", {}), kCompiled);
    for (TestObject* function : {&f, &g}) {
        // Each function gets the x that would expose a wrong sign. For f, a kept -(2-2) = -0.0
        // would make 1/-0.0 = -INFINITY. For g, x+0 at x = -0.0 is +0.0, but dropping the +0 as a
        // neutral term would leave -0.0 and again give -INFINITY.
        const double x = function == &f ? 1.0 : -0.0;
        double single = 0;
        ASSERT_EQ(function->evaluate(&x, &single), 1);
        EXPECT_EQ(single, INFINITY);
        const BatchResult batch = runOne(*function, x);
        ASSERT_EQ(batch.defined, 1);
        EXPECT_EQ(batch.value, INFINITY);
    }
}

// Random functions built from pieces that make zeros of either sign.
class RandomFunction {
  public:
    explicit RandomFunction(unsigned seed) : random_(seed) {}

    // Returns the text of a random expression nested at most depth levels deep. At depth 0 only
    // the first four choices, all leaves, can be drawn, which ends the recursion. Above that, of
    // twelve choices four are leaves, four an operator, one a negation, one a call of f0 and two a
    // function from the table.
    std::string next(int depth) {
        const int choice = pick(depth <= 0 ? 4 : 12);
        switch (choice) {
            case 0:
                return "x";
            case 1:
                return kLeaves[pick(static_cast<int>(std::size(kLeaves)))];
            case 2:
                return "m1";
            case 3:
                return "x";
            case 4:
            case 5:
            case 6:
            case 7:
                // Written as a chain of append calls, which are evaluated from left to right, so
                // the random draws for left operand, operator and right operand come in a fixed
                // order.
                return std::string(1, '(').append(next(depth - 1)).append(kOperators[pick(5)]).append(next(depth - 1)).append(1, ')');
            case 8:
                return "(-(" + next(depth - 1) + "))";
            case 9:
                return "f0(" + next(depth - 1) + ")";
            default:
                // The table's names already carry their opening parenthesis, so only the closing
                // one is added.
                return std::string(kFunctions[pick(static_cast<int>(std::size(kFunctions)))]) +
                       next(depth - 1) + ")";
        }
    }

  private:
    // The compound leaves are bracketed so that they can follow any operator, as in x-(-0). They
    // give the program constant zeros to fold.
    static constexpr const char* kLeaves[] = {"0", "1", "2", "3", "0.5", "(2-2)", "(-0)"};
    static constexpr const char* kOperators[] = {"+", "-", "*", "/", "^"};
    static constexpr const char* kFunctions[] = {"sin(",  "cos(", "tan(",   "Arctan(",
                                                 "abs(",  "sgn(", "round(", "trunc(",
                                                 "sqrt(", "ln(",  "Arcsin("};
    // Returns 0 to n - 1: the distribution includes both its ends. n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::mt19937 random_;
};

TEST_F(ExpressionZeroSignTest, RandomFunctionsGiveTheSameBitsInBothEvaluators) {
    TestObject negativeZero;
    negativeZero.value = -0.0;
    TestObject inner;
    ASSERT_EQ(inner.define(kFormYOfX, "x*(-1)", {}), kCompiled);
    const std::vector<double> xs = {-0.0,   0.0,     1.0,    -1.0, -2.5, 3.0,
                                    1e-300, -1e-300, -1e300, 0.75, -0.5, 2.0};
    RandomFunction make(20251212);
    int compared = 0;
    int zeros = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string text = make.next(4);
        TestObject f;
        // The order of the parents has to match the names that RandomFunction writes: f0 is inner,
        // the function x*(-1), and m1 is the negative zero. Texts that do not compile are skipped,
        // and the counts at the end make sure enough remain.
        if (f.define(kFormYOfX, text, {&inner, &negativeZero}) != kCompiled) {
            continue;
        }
        bool undefined = false;
        ExprProgram* program = f.program(&undefined);
        ASSERT_NE(program, nullptr);
        std::vector<double> values(xs.size(), -777.0);
        std::vector<std::uint8_t> defined(xs.size(), 9);
        evaluateExpressionBatch(*program, static_cast<int>(xs.size()), xs.data(), false,
                                values.data(), defined.data());
        releaseExpressionProgram(program);
        for (std::size_t j = 0; j < xs.size(); ++j) {
            double single = 0;
            const bool one = f.evaluate(&xs[j], &single) != 0;
            // Values are compared only where both evaluators call the point defined, since an
            // undefined one has no value to hold against the other.
            if (one && defined[j] != 0) {
                ++compared;
                zeros += single == 0.0;
                ASSERT_TRUE(sameBits(values[j], single))
                    << text << " at x = " << xs[j] << ": " << values[j] << " vs " << single;
                // Equal bits alone would pass if both evaluators kept the same negative zero. The
                // sign is read with signbit because -0.0 == 0.0 is true.
                ASSERT_FALSE(single == 0.0 && std::signbit(single)) << text;
            }
        }
    }
    // Guards against passing on nothing: if most texts failed to compile or were undefined, the
    // loop would compare little and still succeed. At most 4000 * 12 = 48000 comparisons are
    // possible.
    EXPECT_GT(compared, 10000);
    EXPECT_GT(zeros, 500);
}

}  // namespace
}  // namespace trellion
