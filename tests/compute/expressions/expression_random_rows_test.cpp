// Token rows as damaged or hostile documents may hold them: compiling never
// reads outside the row, and whatever compiles evaluates the same way one
// value at a time and in batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "../expression_test_objects.h"
#include "compute/expressions/expression_compiler.h"
#include "compute/expressions/expression_evaluator.h"
#include "compute/expressions/expression_program.h"
#include "core/memory/memory_reserve.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::TestObject;

class ExpressionRandomRowsTest : public testing::EngineTest {};

TEST_F(ExpressionRandomRowsTest, AnyRowCompilesSafelyAndRunsAlike) {
    // Valid tokens, often, and tokens no editor writes.
    const ExprToken alphabet[] = {
        0, 1, 2, 3, 7, 9, kTokenDecimalPoint, kTokenOpenParen, kTokenCloseParen, kTokenPi, kTokenE,
        kTokenVariable, kTokenDegrees, kTokenRadians, kTokenCentimetres, kOpAdd, kOpSubtract,
        kOpMultiply, kOpDivide, kOpPower, kOpNegate, functionToken(kFnSin), functionToken(kFnSqrt),
        functionToken(kFnLn), functionToken(kFnRound), functionToken(kFnArcsin), referenceToken(0),
        referenceToken(1), callToken(2),
        // Outside the vocabulary or the parent list.
        kOpParenMarker, kOpEndMarker, functionToken(13), referenceToken(7), callToken(0), 300,
        0xFFFF};
    TestObject m, n, f;
    m.value = 1.5;
    n.value = -2;
    ASSERT_EQ(f.define(kFormYOfX, "x^2-1", {}), kCompiled);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(alphabet)) - 1);
    std::uniform_int_distribution<int> length(1, 40);
    const double xs[] = {-2.5, -1, 0, 0.5, 3};
    int compiled = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<ExprToken> tokens(length(random));
        for (ExprToken& t : tokens) {
            t = alphabet[pick(random)];
        }
        TestObject object;
        object.parents = {&m, &n, &f};
        CalcTokens row{round % 2 == 0 ? kFormYOfX : kFormPlainCalculation,
                       static_cast<std::int32_t>(tokens.size()), tokens.data()};
        CalcCode code;
        ReferenceList list;
        int position = -1;
        const int result = compileExpression(-1, &row, &object, &code, &list, &position);
        ASSERT_GE(position, 0);
        ASSERT_LE(position, row.count);
        if (result != kCompiled) {
            continue;
        }
        ++compiled;
        std::vector<TestObject*> listed;
        for (int k = 0; k < list.count; ++k) {
            listed.push_back(object.parents[list.parents[k]]);
        }
        freeReferenceList(&list);
        object.parents = listed;
        object.code = code;
        object.row = {row.form, row.count,
                      static_cast<ExprToken*>(allocWithReserve(sizeof(ExprToken) * row.count, 0))};
        std::copy(tokens.begin(), tokens.end(), object.row.tokens);
        const bool unknownFunction =
            std::find(tokens.begin(), tokens.end(), functionToken(13)) != tokens.end();
        bool undefined = false;
        ExprProgram* program = object.program(&undefined);
        ASSERT_NE(program, nullptr);
        double values[std::size(xs)];
        std::uint8_t defined[std::size(xs)];
        evaluateExpressionBatch(*program, std::size(xs), xs, false, values, defined);
        releaseExpressionProgram(program);
        for (std::size_t j = 0; j < std::size(xs); ++j) {
            double expected = 0;
            const bool one =
                object.evaluate(isFunctionForm(row.form) ? &xs[j] : nullptr, &expected) != 0;
            // Folding at build time can only make a program undefined where a
            // constant part is undefined, which leaves the whole undefined one
            // value at a time too; a defined batch value is the evaluator's, to
            // the bit. Only an unknown function differs, as documented: one
            // value at a time it leaves its argument, a batch ends undefined.
            if (!unknownFunction) {
                ASSERT_EQ(defined[j] != 0, one)
                    << ::testing::PrintToString(tokens) << " at " << xs[j];
            }
            if (defined[j] != 0 && one) {
                ASSERT_TRUE(std::memcmp(&values[j], &expected, sizeof expected) == 0)
                    << ::testing::PrintToString(tokens) << " at " << xs[j];
            }
        }
    }
    EXPECT_GT(compiled, 100);
}

}  // namespace
}  // namespace trellion
