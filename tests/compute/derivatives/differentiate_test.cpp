/*
 * Checks symbolic and approximate differentiation from the source function down to the tokens, the
 * compiled code and the parents of the result. Most tests compile a function from text into a
 * TestObject, wrap it with sourceOf, and let Derivative::define build an object that can be
 * printed with textOf or evaluated. Exact results are compared as text and also against a numeric
 * slope, since the right tokens and the right value are separate claims. Other tests drive the
 * number writer and the constant pool directly, or force cancellation, memory refusal and results
 * that are too complex. The last ones run whole lists through rederiveDerivatives, with
 * FakeDerivative recording what it is given.
 */
#include "compute/derivatives/differentiate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../expression_test_objects.h"
#include "compute/compute_services.h"
#include "compute/derivatives/derivative_code.h"
#include "compute/derivatives/derivative_writer.h"
#include "compute/derivatives/rederive_derivatives.h"
#include "core/memory/memory_reserve.h"
#include "model/geometry/display_units.h"
#include "support/engine_fixture.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

// A token row in the notation of tokensOf, so expected rows read as text.
std::string textOf(const ExprToken* tokens, int count) {
    // Indexed by the function token's index, so the names must keep the order of the built-in
    // functions, with one name for each index below kBuiltinFunctionCount.
    static const char* const kNames[] = {"sin",  "cos", "tan", "Arcsin", "Arccos", "Arctan", "abs",
                                         "sqrt", "ln",  "log", "sgn",    "round",  "trunc"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        const ExprToken t = tokens[i];
        // The tokens 0 to 9 are the digits themselves, so no class has to be looked up.
        if (t <= 9) {
            text += static_cast<char>('0' + t);
        } else if (t == kTokenDecimalPoint) {
            text += '.';
        } else if (t == kTokenOpenParen) {
            text += '(';
        } else if (t == kTokenCloseParen) {
            text += ')';
        } else if (t == kTokenPi) {
            text += "pi";
        } else if (t == kTokenE) {
            text += 'e';
        } else if (t == kTokenVariable) {
            text += 'x';
        } else if (t >= kOpAdd && t <= kOpNegate) {
            // The operator tokens are consecutive, so the offset from kOpAdd selects the
            // character. Negation prints as '~', which means that a '-' in an expected row, as in
            // -1/x^2, is the subtraction token.
            text += "+-*/^~"[t - kOpAdd];
        } else if (tokenClass(t) == kClassFunction && tokenIndex(t) < kBuiltinFunctionCount) {
            // A function token already includes its opening parenthesis, while the closing one is
            // a token of its own. Adding "(" here makes the printed row balance.
            text += std::string(kNames[tokenIndex(t)]) + "(";
        } else if (tokenClass(t) == kClassReference) {
            text += 'm';
            text += std::to_string(tokenIndex(t));
        } else if (tokenClass(t) == kClassCall) {
            text += 'f';
            text += std::to_string(tokenIndex(t));
            text += '(';
        } else if (t == kTokenRadians) {
            text += "[rad]";
        } else if (t == kTokenDirectedDegrees) {
            text += "[ddeg]";
        } else if (t == kTokenCentimetres) {
            text += "[cm]";
        } else {
            // An unknown token shows up as a question mark instead of vanishing, so it cannot make
            // a wrong row look right.
            text += "?";
        }
    }
    return text;
}

std::string textOf(const CalcTokens& row) {
    return textOf(row.tokens, row.count);
}

// Describes a test object as something to differentiate. Data takes precedence over compiled code
// when an object has it. The source only points at the object, its code and its data, so the
// object must outlive the source.
DerivativeSource sourceOf(TestObject& function) {
    DerivativeSource source;
    source.object = &function;
    source.form = function.row.form;
    if (function.data != nullptr) {
        source.function.kind = ParentFunction::kDefinedByData;
        source.function.data = function.data;
    } else {
        source.function.kind = ParentFunction::kDefinedByTokens;
        source.function.code = &function.code;
        source.function.owner = &function;
    }
    return source;
}

// A derivative made into an object that evaluates like a calculation.
class Derivative : public TestObject {
  public:
    // 0 or the result of defining it.
    VqdErrTag define(TestObject& function, bool exact, BusyProgress* progress = nullptr) {
        DerivativeDefinition definition;
        const VqdErrTag result = defineDerivative(progress, sourceOf(function), exact, &definition);
        if (result == kResultSuccess) {
            // The tokens and the code move into this object and stay in use for printing and
            // evaluating; only the parent list is released below, once it has been copied.
            row = definition.tokens;
            code = definition.code;
            for (int k = 0; k < definition.parents.count; ++k) {
                // The order must be kept, because references in the code are indexes into the
                // parents: f0 calls parents[0]. The cast holds because the sources in these tests
                // are TestObjects.
                parents.push_back(
                    static_cast<TestObject*>(const_cast<void*>(definition.parents.objects[k])));
            }
            freeDerivativeParents(&definition.parents);
        }
        return result;
    }
    std::string text() const { return textOf(row); }
};

class DifferentiateTest : public EngineTest {};

struct ExactCase {
    const char* function;
    const char* derivative;
};

// Functions and the exact tokens of their derivatives. Products are written
// with the right factor first, so constants lead; x/2 stays a fraction.
const ExactCase kExactCases[] = {
    {"x", "1"},
    {"5", "0"},
    {"x^2", "2*x"},
    {"x/2", "1/2"},
    {"3*x^4", "12*x^3"},
    {"x^3+2*x", "3*x^2+2"},
    // A negative term after another reads as a difference.
    {"x^3-3*x", "3*x^2-3"},
    {"x^3-3*x^2", "3*x^2-6*x"},
    {"x^2-5*x", "2*x-5"},
    {"(x+1)^2", "(2*x^2+4*x+2)/(x+1)"},
    {"1/x", "-1/x^2"},
    {"sqrt(x)", "x^(-1/2)/2"},
    {"sin(x)", "cos(x)"},
    {"cos(2*x)", "-2*sin(2*x)"},
    {"tan(x)", "1/cos(x)^2"},
    {"ln(x)", "1/x"},
    {"log(x)", "1/(x*ln(10))"},
    {"e^x", "e^x"},
    {"x*sin(x)", "x*cos(x)+sin(x)"},
    {"Arctan(x)", "1/(x^2+1)"},
    {"abs(x)", "sgn(x)"},
    {"round(x)+x", "1"},
    {"x*15*10^19", "(1.5*10^20)"},
};

// Compares token for token, so an equal value in another shape fails. For example (x+1)^2 must
// give (2*x^2+4*x+2)/(x+1), although that equals 2*x+2, and round(x)+x gives 1 because the steps
// of round count as slope 0.
TEST_F(DifferentiateTest, ExactResultsAreTheTableTokens) {
    for (const ExactCase& c : kExactCases) {
        SCOPED_TRACE(c.function);
        TestObject f;
        ASSERT_EQ(f.define(kFormYOfX, c.function, {}), kCompiled);
        Derivative d;
        ASSERT_EQ(d.define(f, true), kResultSuccess);
        EXPECT_EQ(d.text(), c.derivative);
        EXPECT_EQ(d.row.form, kFormYOfX);
        ASSERT_FALSE(d.parents.empty());
        // The function is the first parent even where the result does not mention it, as with 5,
        // whose derivative is 0.
        EXPECT_EQ(d.parents[0], &f);
    }
}

// The slope of f at x by a fine central difference.
double slopeOf(const TestObject& f, double x, bool* defined) {
    // The truncation error shrinks with h squared while rounding grows as h gets smaller; 1e-6
    // keeps both far below the 1e-4 that the comparison allows.
    const double h = 1e-6;
    double above;
    double below;
    const double xa = x + h;
    const double xb = x - h;
    *defined = f.evaluate(&xa, &above) != 0 && f.evaluate(&xb, &below) != 0;
    return (above - below) / (2 * h);
}

void expectMatchesSlope(const TestObject& f, const Derivative& d) {
    // These points stay off the places where a slope breaks down: the jumps of round at halves,
    // the corner of abs(x-2) and the pole at 3. They also stay below 4 and 5, the limits of
    // Arcsin(x/4) and Arccos(x/5).
    for (const double x : {0.3, 0.7, 1.3, 2.1, 3.7}) {
        SCOPED_TRACE(x);
        bool defined;
        const double slope = slopeOf(f, x, &defined);
        double value;
        // Being undefined has to agree as well. At 3.7 sin(x) is negative, so 1/sqrt(sin(x)) has
        // no value there and its derivative must have none either.
        ASSERT_EQ(d.evaluate(&x, &value) != 0, defined) << d.text();
        if (defined) {
            // The tolerance is relative for steep slopes and absolute for those below 1: a slope
            // of 500 may be off by 0.05, a slope of 0.2 by 0.0001.
            EXPECT_NEAR(value, slope, 1e-4 * std::max(1.0, std::fabs(slope))) << d.text();
        }
    }
}

TEST_F(DifferentiateTest, EveryExactResultCompilesAndMatchesTheSlope) {
    const char* const kMore[] = {
        "x^x",
        "sin(x)^3*cos(x)",
        "(x^2+1)/(x-3)",
        "sqrt(x^2+1)",
        "ln(x^2+1)*e^(2*x)",
        "Arcsin(x/4)+Arccos(x/5)",
        "2^x/x^3",
        "(2*x+3)^5",
        "x^(1/3)",
        "tan(x/3)*abs(x-2)",
        "log(x)^2-3*x",
        "1/(1+e^(-x))",
        "(x+1)^14",
        "sin(cos(tan(x/4)))",
        "pi*x^2-e",
        "0.25*x^0.5+0.1*x",
        // Quotients with 1 above: the 1 is no factor to cancel.
        "1/sqrt(x)",
        "1/x^(1/3)",
        "1/sqrt(2*x)",
        "1/sqrt(sin(x))",
    };
    std::vector<const char*> functions;
    // The functions of the token table are run again here, so their expected texts are also
    // checked by value.
    for (const ExactCase& c : kExactCases) {
        functions.push_back(c.function);
    }
    functions.insert(functions.end(), std::begin(kMore), std::end(kMore));
    for (const char* text : functions) {
        SCOPED_TRACE(text);
        TestObject f;
        ASSERT_EQ(f.define(kFormYOfX, text, {}), kCompiled);
        Derivative d;
        ASSERT_EQ(d.define(f, true), kResultSuccess);
        expectMatchesSlope(f, d);
    }
}

TEST_F(DifferentiateTest, UnitConstantsAreWrittenInTheSketchUnits) {
    DisplayUnits units;
    units.angleUnit = 1;
    units.lengthUnit = 1;
    // The units must be set before deriving, since they decide which unit token a constant is
    // written with: 30[deg] comes back as 30[ddeg].
    setDisplayUnits(units);
    TestObject distance;
    ASSERT_EQ(distance.define(kFormYOfX, "x*2.5[cm]+x^2", {}), kCompiled);
    Derivative d;
    ASSERT_EQ(d.define(distance, true), kResultSuccess);
    EXPECT_EQ(d.text(), "2*x+2.5[cm]");
    expectMatchesSlope(distance, d);
    TestObject angle;
    ASSERT_EQ(angle.define(kFormYOfX, "x*30[deg]", {}), kCompiled);
    Derivative a;
    ASSERT_EQ(a.define(angle, true), kResultSuccess);
    EXPECT_EQ(a.text(), "30[ddeg]");
    // The slope comparison shows that the constant kept its size as well as its unit; a wrong
    // conversion would print a plausible row with another value.
    expectMatchesSlope(angle, a);
}

TEST_F(DifferentiateTest, CalledFunctionsAndValuesAreInlined) {
    TestObject length;
    length.value = 3.0;
    TestObject g;
    ASSERT_EQ(g.define(kFormYOfX, "m0*x^2", {&length}), kCompiled);
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "f0(sin(x))+m0", {&g}),
              kCompiled);  // m0 is g: no value of its own
    TestObject h;
    // With g = 3*x^2 this is 3*x^3, so the derivative should have the value 9*x^2.
    ASSERT_EQ(h.define(kFormYOfX, "f0(x)*x", {&g}), kCompiled);
    Derivative d;
    ASSERT_EQ(d.define(h, true), kResultSuccess);
    // The function first, then the value g refers to; g itself is gone.
    ASSERT_EQ(d.parents.size(), 2u);
    EXPECT_EQ(d.parents[0], &h);
    // The value is parent 0 of g but parent 1 of the derivative, so inlining has to renumber the
    // reference along with copying it.
    EXPECT_EQ(d.parents[1], &length);
    expectMatchesSlope(h, d);
}

class TableFunction : public DataFunction {
  public:
    bool valueAt(double x, double* value) const override {
        *value = x * x * x;
        return true;
    }
};

TEST_F(DifferentiateTest, DataFunctionsAreCentralDifferences) {
    TableFunction table;
    TestObject g;
    g.data = &table;
    // The form is set by hand because a function given by data never goes through define, which
    // would set it from the text.
    g.row.form = kFormYOfX;
    Derivative approximate;
    ASSERT_EQ(approximate.define(g, false), kResultSuccess);
    // The step is 0.005 to either side, hence the division by the full width 0.01.
    EXPECT_EQ(approximate.text(), "(f0(x+0.005)-f0(x-0.005))/0.01");
    double value;
    const double x = 2.0;
    ASSERT_EQ(approximate.evaluate(&x, &value), 1);
    // For a cube the central difference is too large by the step squared: 12 + 0.005 * 0.005 =
    // 12.000025, which the tolerance has to admit.
    EXPECT_NEAR(value, 12.0, 1e-4);

    // Inside an exact derivative a call of g is differentiated with h = 0.05,
    // times the derivative of its argument.
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "f0(2*x)", {&g}), kCompiled);
    Derivative d;
    ASSERT_EQ(d.define(f, true), kResultSuccess);
    ASSERT_EQ(d.evaluate(&x, &value), 1);
    const double step = 0.05;
    const double expected =
        2 * ((4 + step) * (4 + step) * (4 + step) - (4 - step) * (4 - step) * (4 - step)) /
        (2 * step);
    // The inner difference at 4 is 48.0025 and the factor from 2*x doubles it to 96.005, while the
    // true slope is 96. The tight tolerance therefore pins the step of 0.05 and not just the
    // slope.
    EXPECT_NEAR(value, expected, 1e-9);
    ASSERT_EQ(d.parents.size(), 2u);
    // A function given by data cannot be inlined, so g stays a parent and is called by the result.
    EXPECT_EQ(d.parents[1], &g);
}

TEST_F(DifferentiateTest, NumbersAreWrittenWithSevenDigits) {
    const struct {
        double value;
        const char* text;
    } kCases[] = {
        {100, "100"},
        {0.25, "0.25"},
        {-2, "-2"},
        {1234567.8, "1234568"},
        {1.5e20, "(1.5*10^20)"},
        {1.5e-20, "(1.5*10^-20)"},
        {kPi, "pi"},
        {-0.0, "0"},
    };
    for (const auto& c : kCases) {
        WorkArray<ExprToken> tokens;
        // The second argument is the unit token, with 0 for a plain number. Seven significant
        // digits turn 1234567.8 into 1234568, and negative zero loses its sign.
        ASSERT_TRUE(numberToDerivativeTokens(c.value, 0, &tokens));
        EXPECT_EQ(textOf(tokens.data, tokens.count), c.text);
    }
    WorkArray<ExprToken> withUnit;
    ASSERT_TRUE(numberToDerivativeTokens(2e30, kTokenCentimetres, &withUnit));
    // The unit goes with the digits and not after the power of ten, and the parentheses keep the
    // whole product one operand.
    EXPECT_EQ(textOf(withUnit.data, withUnit.count), "(2[cm]*10^30)");
    for (const double bad : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        WorkArray<ExprToken> tokens;
        // Infinities and NaN have no spelling in tokens, so they are refused.
        EXPECT_FALSE(numberToDerivativeTokens(bad, 0, &tokens));
    }
}

TEST_F(DifferentiateTest, NonConvergenceIsTooComplex) {
    // A function that calls itself twice doubles with every inlining.
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "x", {}), kCompiled);
    // Being its own parent is what makes callToken(0) below a call of f itself.
    f.parents = {&f};
    // f(x) = f(f(x)) in code: x, call, call.
    freeWithReserve(f.code.ops);
    // The new array comes from the same allocator as the one just freed, so whoever releases the
    // code later can do it in the usual way.
    f.code.ops = static_cast<ExprToken*>(allocWithReserve(3 * sizeof(ExprToken), 0));
    // Constant slot 0 stands for x. The code is in postfix order: the argument comes first and
    // each call replaces the top value with its result.
    f.code.ops[0] = kClassConstant;
    f.code.ops[1] = callToken(0);
    f.code.ops[2] = callToken(0);
    f.code.opCount = 3;
    CalcTokens tokens;
    DerivativeParents parents;
    EXPECT_EQ(differentiateExpression(nullptr, sourceOf(f), &tokens, &parents, true),
              kResultDerivativeTooComplex);
    EXPECT_EQ(tokens.tokens, nullptr);
    EXPECT_EQ(parents.objects, nullptr);
}

TEST_F(DifferentiateTest, AResultThatDoesNotCompileIsTooComplex) {
    // 23 nested logarithms compile; the derivative's denominator, written
    // after "1 / (", nests deeper than the compiler allows.
    std::string text;
    for (int i = 0; i < 23; ++i) {
        text += "ln(";
    }
    text += "x";
    text += std::string(23, ')');
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, text, {}), kCompiled);
    CalcTokens tokens;
    DerivativeParents parents;
    // Differentiating alone succeeds, because it only writes tokens. The failure appears in
    // define, which also compiles them.
    ASSERT_EQ(differentiateExpression(nullptr, sourceOf(f), &tokens, &parents, true),
              kResultSuccess);
    // After a success the caller owns both the tokens and the parent list and has to free them.
    freeWithReserve(tokens.tokens);
    freeDerivativeParents(&parents);
    Derivative d;
    EXPECT_EQ(d.define(f, true), kResultDerivativeTooComplex);
    EXPECT_EQ(d.row.tokens, nullptr);
    Derivative approximate;
    // The approximate form calls f by reference instead of writing out its logarithms, so the
    // nesting does not reach the compiler again.
    EXPECT_EQ(approximate.define(f, false), kResultSuccess);
}

int cancelAfter = 0;
int cancellingStep() {
    // Returning 0 cancels. The counter drops before the test, so a start of 5 lets four steps pass
    // and cancels at the fifth, and a start of 1 cancels at the first.
    return --cancelAfter > 0 ? 1 : 0;
}
int endCount = 0;
void countEnd() {
    ++endCount;
}

TEST_F(DifferentiateTest, ACancelledProgressInterrupts) {
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "(x+1)^7*sin(x)", {}), kCompiled);
    cancelAfter = 5;
    setComputeServices({.stepBusyProgress = cancellingStep, .endBusyProgress = nullptr});
    BusyProgress progress;
    Derivative d;
    EXPECT_EQ(d.define(f, true, &progress), kResultDerivativeInterrupted);
    EXPECT_TRUE(progress.cancelled);
    // Without a progress nothing can cancel.
    Derivative uncancelled;
    // The cancelling step is still installed and its counter is used up, so one call to it would
    // cancel; success shows that it is not consulted without a progress.
    EXPECT_EQ(uncancelled.define(f, true), kResultSuccess);
}

TEST_F(DifferentiateTest, ThePoolDropsUnusedConstantsBeforeItIsFull) {
    DerivativeWork work;
    // Slot 0 belongs to the variable, so it is filled first and survives the clean-up even though
    // no operation refers to it.
    ASSERT_TRUE(work.constants.push(0.0));
    // Fills the remaining slots exactly, with the value k in slot k.
    for (int k = 1; k < kMaxDerivativeConstants; ++k) {
        ASSERT_TRUE(work.constants.push(k));
    }
    // Only 7 and 9 are in use: the rest go, and the new one fits.
    ASSERT_TRUE(work.ops.push(static_cast<ExprToken>(kClassConstant + 7)));
    ASSERT_TRUE(work.ops.push(static_cast<ExprToken>(kClassConstant + 9)));
    ASSERT_TRUE(work.ops.push(kOpAdd));
    const int slot = work.constantSlot(0.5, nullptr);
    // The survivors close up in order: slot 0 stays, 7 moves to 1 and 9 to 2, so the new constant
    // gets 3 and the count is 4. The operations must be renumbered to match, or they would read
    // other constants.
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(work.constants.count, 4);
    EXPECT_EQ(work.ops.data[0], kClassConstant + 1);
    EXPECT_EQ(work.ops.data[1], kClassConstant + 2);
    EXPECT_EQ(work.status, kDerivUnchanged);

    // A pool full of constants in use refuses the next one.
    DerivativeWork full;
    ASSERT_TRUE(full.constants.push(0.0));
    for (int k = 1; k < kMaxDerivativeConstants; ++k) {
        ASSERT_TRUE(full.constants.push(k));
        // Each constant beyond slot 0 is referred to by an operation, so the clean-up finds
        // nothing to drop.
        ASSERT_TRUE(full.ops.push(static_cast<ExprToken>(kClassConstant + k)));
    }
    EXPECT_EQ(full.constantSlot(0.5, nullptr), -1);
    EXPECT_EQ(full.status, kDerivTooManyConstants);
}

TEST_F(DifferentiateTest, RunningOutOfMemoryFailsCleanly) {
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "(x^2+1)^3*sin(x)", {}), kCompiled);
    // Each round lets one more allocation through before the refusals begin, which moves the
    // failure to a later place in the work.
    for (int allowed = 0; allowed < 40; ++allowed) {
        int left = allowed;
        // With 2 allowed, the first two requests pass and every later one is refused, so the code
        // cannot recover by trying again.
        setHeapRefusalHook([&](std::size_t) { return left-- <= 0; });
        CalcTokens tokens;
        DerivativeParents parents;
        const VqdErrTag result =
            differentiateExpression(nullptr, sourceOf(f), &tokens, &parents, true);
        // The hook refers to the local counter, so it must be gone before the round ends. Removing
        // it here also keeps the checks from running under refusals.
        setHeapRefusalHook(nullptr);
        if (result == kResultSuccess) {
            freeWithReserve(tokens.tokens);
            freeDerivativeParents(&parents);
        } else {
            EXPECT_EQ(result, kResultOutOfMemory);
            EXPECT_EQ(tokens.tokens, nullptr);
        }
    }
}

// ---- re-deriving ----

class FakeDerivative : public DerivativeObject {
  public:
    explicit FakeDerivative(TestObject* f) : function_(f) {}
    DerivativeSource function() const override { return sourceOf(*function_); }
    // A nonzero refuse is returned before anything is recorded, so redefinitions counts accepted
    // definitions only. The definition is read and its text copied; its tokens are not taken over.
    VqdErrTag redefine(DerivativeDefinition* definition) override {
        if (refuse != 0) {
            return refuse;
        }
        text = textOf(definition->tokens);
        exact = definition->exact;
        ++redefinitions;
        return kResultSuccess;
    }
    TestObject* function_;
    VqdErrTag refuse = 0;
    std::string text;
    bool exact = false;
    int redefinitions = 0;
};

TEST_F(DifferentiateTest, RederivingIsExactUnlessTheFunctionIsData) {
    RecordingAlertPresenter alerts;
    endCount = 0;
    setComputeServices({.stepBusyProgress = nullptr, .endBusyProgress = countEnd});
    TableFunction table;
    TestObject data;
    data.data = &table;
    data.row.form = kFormYOfX;
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "x^2", {}), kCompiled);
    FakeDerivative onF(&f);
    FakeDerivative onData(&data);
    DerivativeObject* list[] = {&onF, &onData};
    // No caller says which kind is wanted: the exact flag follows from each source, so one list
    // can mix both.
    EXPECT_EQ(rederiveDerivatives(list, 2), kResultSuccess);
    EXPECT_EQ(onF.text, "2*x");
    EXPECT_TRUE(onF.exact);
    EXPECT_EQ(onData.text, "(f0(x+0.005)-f0(x-0.005))/0.01");
    EXPECT_FALSE(onData.exact);
    EXPECT_TRUE(alerts.alerts.empty());
    // The progress is ended once for the whole list and not once per object.
    EXPECT_EQ(endCount, 1);
}

TEST_F(DifferentiateTest, TheFirstFailureStopsRederivingWithItsAlert) {
    RecordingAlertPresenter alerts;
    TestObject f;
    ASSERT_EQ(f.define(kFormYOfX, "x^3", {}), kCompiled);
    FakeDerivative first(&f);
    FakeDerivative second(&f);
    first.refuse = kResultOutOfMemory;  // shown as "too complex"
    DerivativeObject* list[] = {&first, &second};
    // The caller gets the object's own result, although the alert words it differently.
    EXPECT_EQ(rederiveDerivatives(list, 2), kResultOutOfMemory);
    // The list is worked through in order, so an object after the failing one keeps its old
    // definition.
    EXPECT_EQ(second.redefinitions, 0);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].title, u"Derivatives");
    EXPECT_NE(alerts.alerts[0].message.find(u"too complex"), std::u16string::npos);

    cancelAfter = 1;
    setComputeServices({.stepBusyProgress = cancellingStep, .endBusyProgress = nullptr});
    FakeDerivative third(&f);
    DerivativeObject* one[] = {&third};
    EXPECT_EQ(rederiveDerivatives(one, 1), kResultDerivativeInterrupted);
    EXPECT_EQ(third.redefinitions, 0);
    // The presenter still holds the alert of the first part, so the new one is at index 1.
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_NE(alerts.alerts[1].message.find(u"interrupted"), std::u16string::npos);
}

}  // namespace
}  // namespace trellion::testing
