// The old calculator's token rows in this system's expression tokens.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "document/legacy/legacy_calculation.h"
#include "model/sketch/preferences.h"

namespace trellion::testing {
namespace {

using Tokens = std::vector<ExprToken>;
using Stored = std::vector<std::int16_t>;

// References to parents count up from this token: stored -100 is parent 0 and becomes 0x6000,
// stored -103 is parent 3 and becomes 0x6003.
constexpr ExprToken kRef0 = 0x6000;

// A float constant as the two tokens that follow its marker, high half first.
Stored withFloat(Stored head, float value) {
    // For example, 2.5f has the bits 0x40200000 and is stored as 0x4020 followed by 0.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    head.push_back(static_cast<std::int16_t>(bits >> 16));
    head.push_back(static_cast<std::int16_t>(bits & 0xFFFF));
    return head;
}

// One row of the conversion table. The tokens are compared only when the code is 0, so rows that
// expect an error leave them empty.
struct Case {
    const char* what;
    Stored stored;
    LegacyCalculationUnits units;
    VqdErrTag code;
    Tokens tokens;
};

// The leading flag marks a big-endian file and decides how many pixels make an inch: 72 when true,
// 96 when false. So 72 pixels become 1 inch in the one, and 96 pixels become 2.54 cm in the other.
constexpr LegacyCalculationUnits kLeDegreesCm{false, kDegrees, kCentimetres};
constexpr LegacyCalculationUnits kBeRadiansInches{true, kRadians, kInches};
constexpr LegacyCalculationUnits kLePixels{false, kRadians, kPixels};

TEST(LegacyCalculation, TokensConvertOneByOne) {
    // A stored value of zero or more is a number and is split into its decimal digits, so 123
    // gives 1, 2, 3. Constants are a marker and two halves: -24 for a plain number, -25 for an
    // angle in radians, -26 for a distance in pixels. The marker -28 takes two more tokens, a
    // value and a unit. A group or constant that is incomplete, or has no equivalent, gives code
    // 12.
    const Case cases[] = {
        {"parent, digit, plus, number",
         withFloat({-100, 5, -1, -24}, 2.5f),
         kLeDegreesCm,
         0,
         {kRef0, 5, kOpAdd, 2, kTokenDecimalPoint, 5}},
        {"a number of several digits and parent 3",
         {123, -3, -103},
         kLePixels,
         0,
         {1, 2, 3, kOpMultiply, 0x6003}},
        {"operators and brackets",
         {-2, -3, -4, -5, -6, -9, -8, -7, -10, -27},
         kLePixels,
         0,
         {kOpSubtract, kOpMultiply, kOpDivide, kOpNegate, kOpPower, kTokenOpenParen, kTokenPi,
          kTokenCloseParen, kTokenCloseParen, kTokenE}},
        {"functions",
         {-200, -202, -205, -207, -211, -212},
         kLePixels,
         0,
         {0x2000 + kFnSin, 0x2000 + kFnAbs, 0x2000 + kFnRound, 0x2000 + kFnTan, 0x2000 + kFnLog,
          0x2000 + kFnSgn}},
        {"pi/2 in degrees", withFloat({-25}, 1.5707963f), kLeDegreesCm, 0, {9, 0, kTokenDegrees}},
        {"pi/2 in radians",
         withFloat({-25}, 1.5707963f),
         kBeRadiansInches,
         0,
         {1, kTokenDecimalPoint, 5, 7, 0, 7, 9, 6, kTokenRadians}},
        {"72 pixels, big-endian, inches",
         withFloat({-26}, 72.0f),
         kBeRadiansInches,
         0,
         {1, kTokenInches}},
        {"96 pixels, little-endian, centimetres",
         withFloat({-26}, 96.0f),
         kLeDegreesCm,
         0,
         {2, kTokenDecimalPoint, 5, 4, kTokenCentimetres}},
        {"pixels stay", withFloat({-26}, 50.0f), kLePixels, 0, {5, 0, kTokenPixels}},
        {"a negative number",
         withFloat({-24}, -0.5f),
         kLePixels,
         0,
         {kOpNegate, 0, kTokenDecimalPoint, 5}},
        {"unit group: pi degrees", {-28, -8, 128}, kLePixels, 0, {kTokenPi, kTokenDegrees}},
        {"unit group: e inches", {-28, -11, 0}, kLePixels, 0, {kTokenE, kTokenInches}},
        {"unit group of another token", {-28, -9, 0}, kLePixels, 12, {}},
        {"unit group without a unit", {-28, -8, 7}, kLePixels, 12, {}},
        {"a cut constant", {-24, 0x4020}, kLePixels, 12, {}},
        {"a token of no equivalent", {5, -50}, kLePixels, 12, {}},
        {"an infinite constant", {-24, 0x7F80, 0}, kLePixels, 12, {}},
        {"41 tokens", Stored(41, 1), kLePixels, 40, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tokens out;
        EXPECT_EQ(convertLegacyTokens(c.stored, c.units, nullptr, out), c.code);
        if (c.code == 0) {
            EXPECT_EQ(out, c.tokens);
        }
    }
    // Forty stored tokens are the most that convert; the 41 in the last row are refused. The round
    // brackets matter here: they make forty ones, where braces would make a row of two tokens.
    Tokens forty;
    EXPECT_EQ(convertLegacyTokens(Stored(40, 1), kLePixels, nullptr, forty), 0);
    EXPECT_EQ(forty, Tokens(40, 1));
}

// −301 and −302 name a parent whose coordinate becomes a hidden measurement
// on the recorded coordinate system; without one the read is damaged.
TEST(LegacyCalculation, CoordinateTokensReferTheMeasurementMade) {
    std::vector<std::pair<int, bool>> asked;
    // Stands in for making the measurement: it notes what was asked and answers with parent number
    // 4, which is why both references come out as 0x6004.
    const LegacyCoordinateReference made = [&](int parent, bool ordinate) {
        asked.emplace_back(parent, ordinate);
        return 4;
    };
    Tokens out;
    EXPECT_EQ(convertLegacyTokens(Stored{-301, -101, -1, -302, -100}, kLePixels, made, out), 0);
    EXPECT_EQ(out, (Tokens{0x6004, kOpAdd, 0x6004}));
    // Each coordinate token uses up the parent token behind it. -301 with -101 asks for parent 1
    // with the flag false, -302 with -100 for parent 0 with it true.
    EXPECT_EQ(asked, (std::vector<std::pair<int, bool>>{{1, false}, {0, true}}));

    // A negative answer means that no measurement could be made. It gives the same code as passing
    // no callback at all.
    const LegacyCoordinateReference none = [](int, bool) { return -1; };
    out.clear();
    EXPECT_EQ(convertLegacyTokens(Stored{-302, -100}, kLePixels, none, out), 40);
    EXPECT_EQ(convertLegacyTokens(Stored{-302, -100}, kLePixels, nullptr, out), 40);
}

// An exponent follows the unit as × 10 ^ and its digits; a negative one is
// written with a minus before its digits.
TEST(LegacyCalculation, ConstantsWithExponents) {
    // A unit of 0 means none. The unit comes before the multiplication, so 2.5e-7 cm reads 2.5 cm
    // × 10 ^ -7. A value such as 1234567 is written out in full without an exponent, and zero is
    // the single digit 0.
    const struct {
        double value;
        ExprToken unit;
        Tokens tokens;
    } cases[] = {
        {1.5e10, 0, {1, kTokenDecimalPoint, 5, kOpMultiply, 1, 0, kOpPower, 1, 0}},
        {2.5e-7,
         kTokenCentimetres,
         {2, kTokenDecimalPoint, 5, kTokenCentimetres, kOpMultiply, 1, 0, kOpPower, kOpNegate, 7}},
        {-3e100, 0, {kOpNegate, 3, kOpMultiply, 1, 0, kOpPower, 1, 0, 0}},
        {1234567.0, kTokenDegrees, {1, 2, 3, 4, 5, 6, 7, kTokenDegrees}},
        {0.0, 0, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Tokens out;
        appendLegacyConstant(c.value, c.unit, out);
        EXPECT_EQ(out, c.tokens);
    }
}

}  // namespace
}  // namespace trellion::testing
