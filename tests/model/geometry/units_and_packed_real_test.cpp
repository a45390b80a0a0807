/*
 * Checks the conversion of angles to and from display units, of lengths to them, and a 32-bit
 * packed number format. Conversions for display read the units stored by setDisplayUnits, so each
 * case stores its own before calling; angleFromDisplayUnit takes the unit as an argument instead.
 * Packed words are compared bit for bit, then decoding is checked.
 */
#include <cmath>
#include <cstdint>
#include <numbers>

#include "model/geometry/display_units.h"
#include "model/geometry/packed_real.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

constexpr double kExactPi = std::numbers::pi;

using DisplayUnitsTest = testing::EngineTest;

TEST_F(DisplayUnitsTest, AnglesInEachUnit) {
    struct FromCase {
        int unit;
        double value, radians;
    };
    const FromCase fromCases[] = {
        {0, 1.5, 1.5}, {1, 180, kExactPi}, {2, -90, -kExactPi / 2}, {3, 10, 0}};
    for (const FromCase& c : fromCases) {
        EXPECT_NEAR(angleFromDisplayUnit(c.unit, c.value), c.radians, 1e-12) << c.unit;
    }

    struct ToCase {
        int unit;
        bool directed;
        double shown;
    };
    // Unit 1 drops the sign of an undirected angle, so -π/2 shows as 90, while unit 2 keeps it. An
    // unknown unit gives 0.
    const ToCase toCases[] = {{0, false, -kExactPi / 2}, {1, false, 90}, {1, true, -90},
                              {2, false, -90},           {2, true, -90}, {5, false, 0}};
    for (const ToCase& c : toCases) {
        setDisplayUnits(DisplayUnits{c.unit, 0});
        EXPECT_NEAR(angleToDisplayUnit(-kExactPi / 2, c.directed), c.shown, 1e-12) << c.unit;
    }
}

TEST_F(DisplayUnitsTest, LengthsByThePixelsPerUnit) {
    struct Case {
        int unit;
        double pixels, shown;
    };
    // Unit 1 holds 100 / 2.54 pixels, so 254 × 2.54 / 100 = 6.4516. The unknown units 7 and -1
    // leave the length in pixels.
    const Case cases[] = {
        {0, 254, 254}, {1, 254, 6.4516}, {2, 250, 2.5}, {7, 250, 250}, {-1, 3, 3}};
    for (const Case& c : cases) {
        setDisplayUnits(DisplayUnits{0, c.unit});
        EXPECT_NEAR(lengthToDisplayUnit(c.pixels), c.shown, 1e-12) << c.unit;
    }
    setDisplayUnits(DisplayUnits{0, 1, {1.0, 50.0, 127.0}});
    EXPECT_DOUBLE_EQ(lengthToDisplayUnit(100), 2);
}

TEST(PackedRealTest, EncodesTheWorkedWords) {
    struct Case {
        double value;
        std::uint32_t word;
    };
    // A word is a sign bit, 7 exponent bits and 24 fraction bits with the leading 1 stored, worth
    // fraction × 2^(exponent - 87). For 1.0 that is 0x800000 × 2^(64 - 87); for 3.0 it is 0xC00000
    // × 2^(65 - 87). Values too large, infinity included, become the largest word of their sign.
    const Case cases[] = {
        {1.0, 0x40800000u},
        {-1.0, 0xC0800000u},
        {0.5, 0x3F800000u},
        {3.0, 0x41C00000u},
        {0.0, 0x00000000u},
        {1.0 + std::ldexp(1.0, -24), 0x40800001u},        // a half unit rounds up
        {2.0 - std::ldexp(1.0, -25), 0x41800000u},        // rounding carries into the exponent
        {std::ldexp(1.0, -64), 0x00800000u},              // the smallest normalised value
        {std::ldexp(1.0, -66), 0x00200000u},              // below it: fewer significant bits
        {std::ldexp(double{0xFFFFFF}, 40), 0x7FFFFFFFu},  // the largest
        {std::ldexp(1.0, 64), 0x7FFFFFFFu},
        {1e30, 0x7FFFFFFFu},
        {-std::ldexp(1.0, 64), 0xFFFFFFFFu},
        {INFINITY, 0x7FFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodePackedReal(c.value), c.word) << c.value;
    }
}

TEST(PackedRealTest, DecodingKeeps24SignificantBits) {
    const double values[] = {kExactPi,    -kExactPi, 1e-10,
                             123456789.0, -0.1,      std::ldexp(1.0, 63) * 1.5};
    for (double value : values) {
        // Not a tie, so round-half-up agrees with float's rounding.
        EXPECT_EQ(decodePackedReal(encodePackedReal(value)), double{static_cast<float>(value)})
            << value;
    }
    EXPECT_EQ(decodePackedReal(0x40800000u), 1.0);
    EXPECT_EQ(decodePackedReal(0xC0800000u), -1.0);
    // With exponent 0 the leading 1 may be missing: fraction 1 decodes to 2^-87.
    EXPECT_EQ(decodePackedReal(0x00000001u), std::ldexp(1.0, -87));
    EXPECT_EQ(decodePackedReal(0x7FFFFFFFu), std::ldexp(double{0xFFFFFF}, 40));
}

}  // namespace
}  // namespace trellion
