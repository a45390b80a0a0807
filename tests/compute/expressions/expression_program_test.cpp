// Batch programs: how they are built, and that they agree with the
// single-value evaluator on every sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "../expression_test_objects.h"
#include "compute/expressions/expression_batch_parallel.h"
#include "compute/expressions/expression_evaluator.h"
#include "compute/expressions/expression_program.h"
#include "core/tasks/worker_pool.h"
#include "model/geometry/display_units.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::TestObject;

std::vector<ExprToken> opsOf(const ExprProgram& p) {
    return std::vector<ExprToken>(p.ops, p.ops + p.opCount);
}

// Releases the caller's reference on scope exit.
struct ProgramRef {
    ExprProgram* program = nullptr;
    bool undefined = false;
    // Takes over the reference that program() returns. A copy of this struct would release it a
    // second time, so pass it by reference.
    explicit ProgramRef(TestObject& object) { program = object.program(&undefined); }
    ~ProgramRef() { releaseExpressionProgram(program); }
    const ExprProgram& operator*() const { return *program; }
};

// Results of one run.
struct Samples {
    std::vector<double> values;
    std::vector<std::uint8_t> defined;
};

Samples runBatch(const ExprProgram& program, const std::vector<double>& arguments, bool range,
                 int n) {
    // The fill values are markers: defined flags are expected to be 0 or 1, so a 9 left behind
    // betrays an element the batch did not write.
    Samples s{std::vector<double>(n, -777.0), std::vector<std::uint8_t>(n, 9)};
    // With `range` set, the arguments are just a start and a step, not one value per element.
    evaluateExpressionBatch(program, n, arguments.data(), range, s.values.data(), s.defined.data());
    return s;
}

// The same value, to the bit, the sign of a zero included.
bool sameBits(double a, double b) {
    // Comparing bytes separates 0.0 from -0.0, which == would not.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectAgreesWithEvaluator(const TestObject& function, const std::vector<double>& xs,
                               const Samples& s) {
    for (std::size_t j = 0; j < xs.size(); ++j) {
        double expected = 0.0;
        const int defined = function.evaluate(&xs[j], &expected);
        // A failed ASSERT leaves this helper but not the test that called it. Values are compared
        // only where the evaluator finds the argument defined.
        ASSERT_EQ(s.defined[j], defined) << "x = " << xs[j];
        if (defined) {
            ASSERT_TRUE(sameBits(s.values[j], expected))
                << "x = " << xs[j] << ": " << s.values[j] << " vs " << expected;
        }
    }
}

class ExpressionProgramTest : public testing::EngineTest {
  protected:
    DisplayUnits units;
};

TEST_F(ExpressionProgramTest, RepeatedSubexpressionIsComputedOnceAsATemporary) {
    units.angleUnit = 1;
    setDisplayUnits(units);
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "sin(x)+sin(x)", {}), kCompiled);
    ProgramRef p(f);
    ASSERT_FALSE(p.undefined);
    // The argument and the constants share one numbering: index 0 is x, so index 1 refers to
    // constants[0], the degree-to-radian factor. The sine is computed once and then read twice
    // through the temporary.
    const ExprToken x = kClassConstant, factor = kClassConstant + 1, t0 = kClassTemporary;
    EXPECT_EQ(opsOf(*p), (std::vector<ExprToken>{x, factor, kOpMultiply, functionToken(kFnSin), t0,
                                                 t0, kOpAdd}));
    EXPECT_EQ(p.program->constants[0], 0.017453292519943334);
    EXPECT_EQ(p.program->maxDepth, 4);

    TestObject g;
    ASSERT_EQ(g.define(kFormYOfX, "1*x+0", {}), kCompiled);
    ProgramRef q(g);
    // Multiplying by 1 and adding 0 are folded away, which leaves just the argument.
    EXPECT_EQ(opsOf(*q), std::vector<ExprToken>{x});
}

TEST_F(ExpressionProgramTest, NestedRepeatsBecomeSeveralTemporaries) {
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "(x^2+1)*sqrt(x^2+1)-x^2", {}), kCompiled);
    ProgramRef p(f);
    int temporaries = 0;
    for (ExprToken op : opsOf(*p)) {
        // Adds 1 for each token that reads a temporary, so this counts uses and not distinct
        // temporaries.
        temporaries += op >= kClassTemporary;
    }
    EXPECT_GE(temporaries, 3);
    std::vector<double> xs;
    for (int j = 0; j < 300; ++j) {
        xs.push_back(-3 + 0.02 * j);
    }
    expectAgreesWithEvaluator(f, xs, runBatch(*p, xs, false, 300));
}

TEST_F(ExpressionProgramTest, ReferencesUnitsAndConstantsAreFoldedAtBuildTime) {
    units.angleUnit = 1;
    units.lengthUnit = 1;
    setDisplayUnits(units);
    TestObject m;
    m.value = 3;
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "x*m0+2.54[cm]*Arcsin(1)+round(x)", {&m}), kCompiled);
    ProgramRef p(f);
    // The halves are there for round(), which must treat them the same way in both evaluators.
    std::vector<double> xs = {-2.5, -0.5, 0, 0.5, 1.5, 7};
    expectAgreesWithEvaluator(f, xs, runBatch(*p, xs, false, 6));
    // The program keeps the value read when it was built, until the object recomputes.
    m.value = 5;
    ProgramRef same(f);
    // The cache goes by computeCount, which has not changed, so the same program comes back
    // although the parent now holds 5.
    EXPECT_EQ(same.program, p.program);
    // define() would raise the count; here it is done by hand to stand for a recomputation.
    ++f.computeCount;
    ProgramRef rebuilt(f);
    // The old program is still held by p, so its address cannot be reused and the comparison is
    // meaningful.
    EXPECT_NE(rebuilt.program, p.program);
    expectAgreesWithEvaluator(f, xs, runBatch(*rebuilt, xs, false, 6));
}

TEST_F(ExpressionProgramTest, UndefinedAtBuildTimeMakesEveryArgumentUndefined) {
    TestObject m;
    m.valueDefined = false;
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "x+m0", {&m}), kCompiled);
    ProgramRef p(f);
    // A program is still returned when the build finds an undefined value. It can be run, and it
    // marks its elements undefined.
    EXPECT_TRUE(p.undefined);
    const Samples s = runBatch(*p, {1, 2, 3}, false, 3);
    EXPECT_EQ(s.defined, (std::vector<std::uint8_t>{0, 0, 0}));

    TestObject g;
    ASSERT_EQ(g.define(kFormYOfX, "x+sqrt(-1)", {}), kCompiled);
    ProgramRef q(g);
    // sqrt(-1) does not depend on x, so the failure is already known when the program is built.
    EXPECT_TRUE(q.undefined);
}

TEST_F(ExpressionProgramTest, DomainFailuresGiveUndefinedElements) {
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "sqrt(x)", {}), kCompiled);
    ProgramRef p(f);
    const Samples s = runBatch(*p, {-1, 0, 4}, false, 3);
    // An argument outside the domain affects its own element and does not stop the batch.
    EXPECT_EQ(s.defined, (std::vector<std::uint8_t>{0, 1, 1}));
    EXPECT_EQ(s.values[1], 0);
    EXPECT_EQ(s.values[2], 2);
}

TEST_F(ExpressionProgramTest, CalledFunctionsBecomeSharedSubPrograms) {
    TestObject inner, outer, f;
    ASSERT_EQ(inner.define(kFormYOfX, "x^2-1", {}), kCompiled);
    ASSERT_EQ(outer.define(kFormYOfX, "f0(x)/2+f0(1-x)", {&inner}), kCompiled);
    ASSERT_EQ(f.define(kFormYOfX, "f0(x)*f0(x+1)+f1(3)+ln(f1(x))", {&outer, &inner}), kCompiled);
    ProgramRef p(f);
    ASSERT_FALSE(p.undefined);
    ASSERT_NE(p.program->subPrograms[0], nullptr);
    ASSERT_NE(p.program->subPrograms[1], nullptr);
    // The list ends with a null entry. f makes four calls to two functions, and each function
    // appears in it once.
    EXPECT_EQ(p.program->subPrograms[2], nullptr);
    EXPECT_EQ(p.program->subPrograms[0]->subPrograms[1], nullptr);
    std::vector<double> xs;
    for (int j = 0; j < 700; ++j) {
        // The samples run from -5 to about 7, so they cross the stretch between -1 and 1 where
        // x^2-1 is negative and its logarithm undefined.
        xs.push_back(-5 + j * 0.0173);
    }
    expectAgreesWithEvaluator(f, xs, runBatch(*p, xs, false, 700));
}

TEST_F(ExpressionProgramTest, ProgramsThatLeaveNoValueAreUndefined) {
    TestObject owner;
    const CalcCode empty;
    bool undefined = true;
    // Code without operations still yields a program, which has to report undefined elements
    // instead of reading an empty stack.
    ExprProgram* fromEmptyCode = buildExprProgram(empty, kFormYOfX, owner, &undefined);
    ExprProgram* withoutData = makeDataFunctionProgram(nullptr);
    for (ExprProgram* program : {fromEmptyCode, withoutData}) {
        ASSERT_NE(program, nullptr);
        for (int n : {1, 300}) {
            const Samples s = runBatch(*program, std::vector<double>(n, 1.0), false, n);
            EXPECT_EQ(s.defined, std::vector<std::uint8_t>(n, 0)) << "n = " << n;
        }
        releaseExpressionProgram(program);
    }
}

TEST_F(ExpressionProgramTest, DataFunctionsAreLookedUpPerArgument) {
    // Defined from 0 upwards. It writes a value even when it returns false, so callers have to go
    // by the return value.
    struct Steps : DataFunction {
        bool valueAt(double x, double* value) const override {
            *value = std::floor(x);
            return x >= 0;
        }
    } steps;
    TestObject data;
    data.data = &steps;
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "2*f0(x)", {&data}), kCompiled);
    ProgramRef p(f);
    const std::vector<double> xs = {-0.5, 0, 1.5, 2.25};
    expectAgreesWithEvaluator(f, xs, runBatch(*p, xs, false, 4));
    ProgramRef direct(data);
    const Samples s = runBatch(*direct, {-1, 0.75}, true, 4);
    // The range gives -1, -0.25, 0.5 and 1.25: two arguments below zero, then floors of 0 and 1.
    EXPECT_EQ(s.defined, (std::vector<std::uint8_t>{0, 0, 1, 1}));
    EXPECT_EQ(s.values[3], 1);
}

TEST_F(ExpressionProgramTest, BatchesAgreeWithTheEvaluatorBitForBit) {
    const char* functions[] = {
        "3x^3-2x^2+x-5",
        "sin(x)*cos(2x)+tan(x/3)",
        "Arcsin(x/10)+Arccos(x/11)-Arctan(x)",
        "sqrt(abs(x))*ln(x^2+1)/log(x^2+2)",
        "round(x)+trunc(x)*sgn(x)",
        "x^(1/3)+(-x)^(2/5)",
        "(x+1)^-2+2pi*e",
        "sin(sin(sin(x)+1)*2)+sin(x)*sin(x)",
        "1/(x-1)",
        "-x^2/(x^2+1)",
        "sqrt(x)",
        // The library's NaN^0 and 1^NaN are 1; an undefined operand is undefined here.
        "sqrt(x)^0",
        "1^ln(x)",
        "(x-1)^(sqrt(x)-sqrt(x))",
    };
    std::vector<double> xs;
    for (int j = 0; j < 1000; ++j) {
        xs.push_back(-10 + j * 0.021);
    }
    // The grid of 0.021 steps from -10 hits neither 0 nor 1 exactly, so both are planted early on.
    // They reach the edges of expressions such as 1/(x-1) and ln(x), and they fall within all the
    // lengths tried except 1.
    xs[17] = 0;
    xs[18] = 1;
    for (std::int32_t angleUnit : {0, 1}) {
        units.angleUnit = angleUnit;
        setDisplayUnits(units);
        for (const char* text : functions) {
            SCOPED_TRACE(std::string(text) + (angleUnit ? " in degrees" : " in radians"));
            TestObject f;
            ASSERT_EQ(f.define(kFormYOfX, text, {}), kCompiled);
            ProgramRef p(f);
            ASSERT_FALSE(p.undefined);
            for (int n : {1, 255, 256, 257, 1000}) {
                const std::vector<double> first(xs.begin(), xs.begin() + n);
                expectAgreesWithEvaluator(f, first, runBatch(*p, first, false, n));
            }
            // As a range: a batch starts at start + step × its first index and
            // adds the step for each further argument.
            const double start = -4, step = 0.013;
            // The expected arguments repeat the batch's own additions. Computing start + step * j
            // for each one could round differently, and the results are compared bit for bit.
            std::vector<double> range;
            for (int first = 0; first < 600; first += kBatchSize) {
                double v = start + step * first;
                for (int j = 0; j < kBatchSize && first + j < 600; ++j, v += step) {
                    range.push_back(v);
                }
            }
            expectAgreesWithEvaluator(f, range, runBatch(*p, {start, step}, true, 600));
        }
    }
}

TEST_F(ExpressionProgramTest, PlainCalculationsRunWithoutArguments) {
    TestObject m;
    m.value = 2;
    TestObject calc;
    ASSERT_EQ(calc.define(kFormPlainCalculation, "m0^10-1", {&m}), kCompiled);
    ProgramRef p(calc);
    EXPECT_EQ(p.program->argCount, 0);
    const Samples s = runBatch(*p, {}, false, 3);
    // 2^10 - 1 is 1023. Without arguments the one value is still written to all the requested
    // elements.
    EXPECT_EQ(s.values, (std::vector<double>{1023, 1023, 1023}));
}

TEST_F(ExpressionProgramTest, ThreadsShareOneProgram) {
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "sin(x)^2+x*cos(x)/(1+x^2)", {}), kCompiled);
    ProgramRef p(f);
    constexpr int kCount = 20000;
    std::vector<double> xs(kCount);
    for (int j = 0; j < kCount; ++j) {
        xs[j] = -50 + j * 0.005;
    }
    const Samples single = runBatch(*p, xs, false, kCount);
    Samples parallel{std::vector<double>(kCount), std::vector<std::uint8_t>(kCount)};
    std::vector<std::thread> workers;
    constexpr int kSlices = 4;
    for (int w = 0; w < kSlices; ++w) {
        workers.emplace_back([&, w] {
            // Multiplying before dividing makes neighbouring slices meet exactly: slice 1 runs
            // from 5000 up to, but not including, 10000. The threads write to separate parts of
            // the output and so need no lock.
            const int first = w * kCount / kSlices, last = (w + 1) * kCount / kSlices;
            evaluateExpressionBatch(*p, last - first, xs.data() + first, false,
                                    parallel.values.data() + first,
                                    parallel.defined.data() + first);
        });
    }
    // The results may be read only after the threads have been joined.
    for (std::thread& t : workers) {
        t.join();
    }
    EXPECT_EQ(parallel.defined, single.defined);
    EXPECT_EQ(std::memcmp(parallel.values.data(), single.values.data(), sizeof(double) * kCount),
              0);
}

TEST_F(ExpressionProgramTest, WorkerPoolSlicesGiveTheBitsOfOneRun) {
    setProcessorCount(4);
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "sqrt(x)*sin(x)^2+round(x/3)", {}), kCompiled);
    ProgramRef p(f);
    // The arguments start at -20 and rise by 0.0007, so they stay negative, with an undefined
    // square root, in all but the longest run. That run passes zero after about 28,600 elements
    // and mixes both kinds.
    for (const int n : {1, 1000, 5000, 100003}) {
        SCOPED_TRACE(n);
        std::vector<double> xs(n);
        for (int j = 0; j < n; ++j) {
            xs[j] = -20 + j * 0.0007;
        }
        for (const bool range : {false, true}) {
            const std::vector<double> arguments = range ? std::vector<double>{-20, 0.0007} : xs;
            // The single run gets the same form of arguments as the pool. A range adds up its step
            // within each batch, so its arguments may differ in the last bits from those in xs.
            const Samples single = runBatch(*p, arguments, range, n);
            Samples pooled{std::vector<double>(n), std::vector<std::uint8_t>(n)};
            evaluateExpressionBatchOnPool(*p, n, arguments.data(), range, pooled.values.data(),
                                          pooled.defined.data());
            EXPECT_EQ(pooled.defined, single.defined);
            // The bytes of undefined elements are compared too. The buffers start out different,
            // at -777 and 0, so the values match only if the batch writes those slots as well.
            EXPECT_EQ(std::memcmp(pooled.values.data(), single.values.data(), sizeof(double) * n),
                      0);
        }
    }
}

}  // namespace
}  // namespace trellion
