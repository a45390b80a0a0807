// Parameters: numbers written as tokens, the animation settings with their
// limits and defaults, and stepping values with the '+' and '-' keys.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "../calculation_sketch.h"
#include "compute/parameters/parameters.h"
#include "core/result_codes.h"
#include "model/geometry/display_units.h"
#include "model/model_services.h"
#include "model/update/selection.h"
#include "support/manual_clock.h"

namespace trellion::testing {
namespace {

// Exercises parameters from their written form to their stepping by key. The helper here turns a
// number into tokens in a buffer of the given capacity, cuts the buffer to the count written, and
// returns an empty list when the conversion is refused. The fixture fixes the display units,
// because token text and animation settings are both expressed in them while the stored data is in
// sketch units. Later tests change a value and follow it through its dependents and the undo
// records.
std::vector<ExprToken> written(double value, std::int32_t genus = genus::ScalarParameter,
                               int capacity = kParameterTokenCapacity) {
    std::vector<ExprToken> out(static_cast<std::size_t>(capacity));
    std::int32_t count = 0;
    if (!numberToTokens(capacity, genus, value, out.data(), &count)) {
        return {};
    }
    out.resize(static_cast<std::size_t>(count));
    return out;
}

class ParameterTest : public CalculationSketchTest {
  protected:
    void SetUp() override {
        CalculationSketchTest::SetUp();
        // Angle unit 1 and length unit 1 are what the expected [deg] and [cm] tokens depend on.
        useUnits(1, 1);
    }
    static void useUnits(int angleUnit, int lengthUnit) {
        DisplayUnits units;
        units.angleUnit = angleUnit;
        units.lengthUnit = lengthUnit;
        setDisplayUnits(units);
    }
};

TEST_F(ParameterTest, NumbersAsTokens) {
    // Negative zero loses its sign. Very large or small numbers become a mantissa times a power of
    // ten, with the unit placed after the mantissa, as in 1[cm]*10^20. The mantissa keeps 16
    // significant digits, so 123456789012345678 is rounded to 1.234567890123457*10^17.
    const struct {
        double value;
        std::int32_t genus;
        const char* tokens;
    } cases[] = {
        {100, genus::ScalarParameter, "100"},
        {0.25, genus::ScalarParameter, "0.25"},
        {-3.5, genus::ScalarParameter, "-3.5"},
        {0, genus::ScalarParameter, "0"},
        {-0.0, genus::ScalarParameter, "0"},
        {0.5, genus::DistanceParameter, "0.5[cm]"},
        {30, genus::AngleParameter, "30[deg]"},
        {1.5e-20, genus::ScalarParameter, "1.5*10^-20"},
        {1e20, genus::DistanceParameter, "1[cm]*10^20"},
        {123456789012345678.0, genus::ScalarParameter, "1.234567890123457*10^17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tokens);
        EXPECT_EQ(written(c.value, c.genus), tokensOf(c.tokens));
    }
}

TEST_F(ParameterTest, NumbersAsTokensIgnoreTheProgramsLocaleAndRefuseWhatTheyCannotWrite) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The string returned by setlocale may be overwritten by the next call, so the name is copied
    // before the locale changes.
    const std::string saved = previous != nullptr ? previous : "C";
    // The call returns null where the German locale is not installed, and the decimal comma check
    // is then skipped.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
        EXPECT_EQ(written(2.5), tokensOf("2.5"));
    }
    // The locale belongs to the whole process, so it is put back before other checks run.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_TRUE(written(std::numeric_limits<double>::infinity()).empty());
    EXPECT_TRUE(written(-std::numeric_limits<double>::infinity()).empty());
    EXPECT_TRUE(written(std::nan("")).empty());
    // "%#.16g" prints 17 characters for 100: the capacity must hold 22.
    EXPECT_TRUE(written(100, genus::ScalarParameter, 21).empty());
    EXPECT_EQ(written(100, genus::ScalarParameter, 22), tokensOf("100"));
}

TEST_F(ParameterTest, AnimationSettingsAreClampedAndOrdered) {
    GObj* p = calculation("1");
    ASSERT_EQ(p->genus, genus::ScalarParameter);
    // Fields run direction, defaults, minimum, maximum, step, speed, keyboard step. Ends are
    // sorted and clamped to one million either way, and ends that meet are pushed 1 apart: 5 and 5
    // become 4 and 5, while 2e6 and 3e6 both clamp to 1e6 and the minimum drops to 999999. At the
    // lower limit the maximum moves instead, since the minimum has no room. A negative step
    // becomes positive and turns direction 0 into 1, but direction 2 stays.
    const struct {
        const char* name;
        ParameterAnimation in;
        ParameterAnimation out;
    } cases[] = {
        {"equal ends", {0, false, 5, 5, 1, 1, 1}, {0, false, 4, 5, 1, 1, 1}},
        {"reversed ends", {2, false, 9, -3, 1, 1, 1}, {2, false, -3, 9, 1, 1, 1}},
        {"ends beyond the limits", {2, false, -5e6, 5e6, 1, 1, 1}, {2, false, -1e6, 1e6, 1, 1, 1}},
        {"both ends above the limit", {2, false, 2e6, 3e6, 1, 1, 1},
         {2, false, 999999, 1e6, 1, 1, 1}},
        {"both ends below the limit", {2, false, -3e6, -2e6, 1, 1, 1},
         {2, false, -1e6, -999999, 1, 1, 1}},
        {"negative step turns", {0, false, 0, 1, -2, 1, 1}, {1, false, 0, 1, 2, 1, 1}},
        {"both ways stay", {2, false, 0, 1, -2, 1, 1}, {2, false, 0, 1, 2, 1, 1}},
        {"huge step", {0, false, 0, 1, 9e5, 1, 1}, {0, false, 0, 1, 5e5, 1, 1}},
        {"zero steps", {0, true, 0, 1, 0, 1, 0}, {0, true, 0, 1, 1, 1, 1}},
        {"speeds", {0, false, 0, 1, 1, 10000, -4}, {0, false, 0, 1, 1, 3600, 4}},
        {"slow", {0, false, 0, 1, 1, 0, 1}, {0, false, 0, 1, 1, 0.001, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setParameterAnimation(p, c.in);
        const ParameterAnimation got = getParameterAnimation(p);
        EXPECT_EQ(got.direction, c.out.direction);
        EXPECT_EQ(got.defaults, c.out.defaults);
        EXPECT_EQ(got.minimum, c.out.minimum);
        EXPECT_EQ(got.maximum, c.out.maximum);
        EXPECT_EQ(got.step, c.out.step);
        EXPECT_EQ(got.speed, c.out.speed);
        EXPECT_EQ(got.keyboardStep, c.out.keyboardStep);
        // The stored range is checked as well as the returned one, so the order cannot come from
        // the getter alone.
        EXPECT_LE(expressionData(p).parameter.rangeMinimum,
                  expressionData(p).parameter.rangeMaximum);
    }
}

TEST_F(ParameterTest, SettingsAreStoredInSketchUnits) {
    GObj* angle = calculation("30[deg]");
    ASSERT_EQ(angle->genus, genus::AngleParameter);
    // The comparison is exact, so the conversion must use this very factor; pi/180 computed in
    // doubles differs in the last digits and would fail.
    EXPECT_EQ(expressionData(angle).code.constants[0], 30 * 0.017453292519943334);
    setParameterAnimation(angle, {0, false, 0, 90, 15, 2, 5});
    EXPECT_EQ(expressionData(angle).parameter.rangeMaximum, 90 * 0.017453292519943334);
    // Speed is not an angle, so it is stored as given while the range end is converted to radians.
    EXPECT_EQ(expressionData(angle).parameter.speed, 2);
    GObj* distance = calculation("2[cm]");
    setParameterAnimation(distance, {2, false, 0, 10, 1, 1, 1});
    // Ten centimetres become 10 * 100 / 2.54, about 393.7 sketch units, and the getter converts
    // them back to 10.
    EXPECT_DOUBLE_EQ(expressionData(distance).parameter.rangeMaximum, 10 * 100 / 2.54);
    EXPECT_DOUBLE_EQ(getParameterAnimation(distance).maximum, 10);
}

TEST_F(ParameterTest, DefaultsByUnitClass) {
    // The two angle rows describe the same defaults in degrees and in radians: a full turn, steps
    // of 45 degrees and key steps of 5. Angles run in direction 0, the others in direction 2, and
    // only plain numbers start below zero.
    const struct {
        const char* literal;
        int angleUnit;
        ParameterAnimation expected;
    } cases[] = {
        {"30[deg]", 1, {0, true, 0, 360, 45, 1, 5}},
        {"1[rad]", 0, {0, true, 0, 6.2831853071796, 0.78539816339745, 1, 0.08726646259971667}},
        {"3[cm]", 1, {2, true, 0, 100, 1, 1, 1}},
        {"3", 1, {2, true, -100, 100, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.literal);
        // The settings are read back in the current display units, so these must be set before the
        // getter is called.
        useUnits(c.angleUnit, 1);
        GObj* p = calculation(c.literal);
        const ParameterAnimation got = getParameterAnimation(p);
        EXPECT_EQ(got.direction, c.expected.direction);
        EXPECT_TRUE(got.defaults);
        EXPECT_DOUBLE_EQ(got.minimum, c.expected.minimum);
        EXPECT_DOUBLE_EQ(got.maximum, c.expected.maximum);
        EXPECT_DOUBLE_EQ(got.step, c.expected.step);
        EXPECT_DOUBLE_EQ(got.keyboardStep, c.expected.keyboardStep);
    }
    GObj* precise = calculation("3");
    expressionData(precise).measure.precision = 2;
    // Two decimals are no more than the value shows, so the key step becomes one unit in the last
    // of them, 0.01.
    defaultParameterAnimation(precise, 2);
    EXPECT_DOUBLE_EQ(getParameterAnimation(precise).keyboardStep, 0.01);
    defaultParameterAnimation(precise, 3);  // more decimals than it shows
    EXPECT_DOUBLE_EQ(getParameterAnimation(precise).keyboardStep, 1);
}

TEST_F(ParameterTest, SettingAValueRecomputesDependentsAndCanBeUndone) {
    ReplayingUndo undo;
    GObj* p = calculation("2[cm]");
    GObj* twice = calculation("m0*2", {p});
    ASSERT_EQ(setParameterValue(p, 3.5, false), 0);
    EXPECT_DOUBLE_EQ(value(p), 3.5);
    EXPECT_DOUBLE_EQ(value(twice), 7);
    EXPECT_EQ(p->genus, genus::DistanceParameter);
    // The last argument of setParameterValue asks for an undo record; with false the change leaves
    // none.
    EXPECT_TRUE(undo.records.empty());
    ASSERT_EQ(setParameterValue(p, -1, true), 0);
    EXPECT_DOUBLE_EQ(value(twice), -2);
    ASSERT_EQ(undo.records.size(), 1u);
    // Undoing must bring back 3.5 and also recompute the dependent, which returns from -2 to 7.
    ASSERT_EQ(undo.undo(0), 0);
    EXPECT_DOUBLE_EQ(value(p), 3.5);
    EXPECT_DOUBLE_EQ(value(twice), 7);
    EXPECT_EQ(setParameterValue(p, std::nan(""), false), kResultRecordNotUnderstood);
    undo.releaseAll();
}

std::vector<std::int32_t>& motionRecords() {
    // The recorder is a plain function with no object to keep state in, so the names live in a
    // static list. It outlasts a test and must be cleared before use.
    static std::vector<std::int32_t> names;
    return names;
}
int recordMotion(GObj* const*, int, std::int32_t name) {
    motionRecords().push_back(name);
    return 0;
}

TEST_F(ParameterTest, QuickKeyPressesShareOneUndoRecord) {
    ManualClock clock;
    motionRecords().clear();
    modelServices().recordMotionUndo = recordMotion;
    GObj* p = calculation("2");
    GObj* dependent = calculation("m0*10", {p});
    selectGObj(p);
    // Presses fall at 0, 700 and 1400 ms. The third still joins the first record, so the gap is
    // measured from the previous press and not from the start of the run.
    for (int press = 0; press < 3; ++press) {
        ASSERT_EQ(stepSelectedParameters(1), 0);
        clock.advance(700);
    }
    EXPECT_DOUBLE_EQ(value(p), 5);
    EXPECT_DOUBLE_EQ(value(dependent), 50);
    EXPECT_EQ(motionRecords(), std::vector<std::int32_t>{kStepParameterUndoName});
    clock.advance(100);  // 800 ms after the last press
    ASSERT_EQ(stepSelectedParameters(1), 0);
    // No time passes before this press, yet it gets its own record because the direction changed.
    // The value goes from 6 back to 5.
    ASSERT_EQ(stepSelectedParameters(0), 0);  // the other key
    EXPECT_EQ(motionRecords().size(), 3u);
    GObj* second = calculation("7");
    // The first parameter stays selected, so the next press steps both, 7 to 6 and 5 to 4, and the
    // record takes the plural name.
    selectGObj(second);
    clock.advance(1000);
    ASSERT_EQ(stepSelectedParameters(0), 0);
    EXPECT_EQ(motionRecords().back(), kStepParametersUndoName);
    EXPECT_DOUBLE_EQ(value(second), 6);
    EXPECT_DOUBLE_EQ(value(p), 4);
}

TEST_F(ParameterTest, ANewParameterFromAStoredNumber) {
    GObj* p = newParameterFromValue(2.75);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->constraint, constraint::Free);
    EXPECT_EQ(p->genus, genus::ScalarParameter);
    EXPECT_DOUBLE_EQ(value(p), 2.75);
    EXPECT_TRUE(getParameterAnimation(p).defaults);
    // A value that cannot be written as tokens, such as NaN, yields no object.
    EXPECT_EQ(newParameterFromValue(std::nan("")), nullptr);
}

}  // namespace
}  // namespace trellion::testing
