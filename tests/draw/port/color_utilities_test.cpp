// Colour conversions, blending, the colour tables and a port's contrast
// colours.
#include <gtest/gtest.h>

#include <cmath>

#include "core/memory/memory_reserve.h"
#include "draw/port/color_utilities.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::EngineTest;
using ColorUtilitiesTest = EngineTest;

// The tests feed chosen values to the colour routines and compare exact results, so a change in
// rounding or in a boundary shows up. newColorList builds a list of consecutive colours, and
// setCustomColors takes the list and copies its leading entries into the table that customColors
// returns. That table keeps its contents when a list is replaced or dropped, so within a test each
// check depends on the lists installed before it.
ColorList* newColorList(int count, ColorRef first) {
    auto* list = static_cast<ColorList*>(
        allocWithReserve(sizeof(ColorList) + sizeof(ColorRef) * (count < 1 ? 1 : count), 0));
    list->count = count;
    for (int i = 0; i < count; ++i) {
        colorListColors(list)[i] = first + static_cast<ColorRef>(i);
    }
    return list;
}

TEST_F(ColorUtilitiesTest, TextStyleColoursBecomeColourReferences) {
    struct Case {
        std::int16_t red, green, blue;
        int result;
        ColorRef color;
    };
    // Components are stored one higher than the colour byte, so 129 gives 128 and 256 gives 255. A
    // green or blue of 0 therefore lands on 255. Red alone decides whether there is a colour: 0 or
    // less gives result 0 and the value 0x10000, whatever green and blue hold.
    const Case cases[] = {
        {0, 77, 99, 0, 0x10000},
        {-3, 1, 1, 0, 0x10000},
        {1, 1, 1, 1, 0},
        {256, 129, 1, 1, makeColorRef(255, 128, 0)},
        {5, 0, 0, 1, makeColorRef(4, 255, 255)},
    };
    for (const Case& c : cases) {
        MfsTextStyle style;
        style.red = c.red;
        style.green = c.green;
        style.blue = c.blue;
        // Starting from an unrelated value proves that the output is written even when the result
        // is 0.
        ColorRef color = 1234;
        EXPECT_EQ(colorToColorRef(style, &color), c.result);
        EXPECT_EQ(color, c.color) << c.red << " " << c.green << " " << c.blue;
    }
}

TEST_F(ColorUtilitiesTest, BlendingTruncatesAndLeavesTheFourthByte) {
    const std::uint8_t red[4] = {255, 0, 0, 0};
    const std::uint8_t blue[4] = {0, 0, 255, 0};
    std::uint8_t out[4] = {9, 9, 9, 42};
    // Half of 255 is 127.5, which is cut to 127 and not rounded up.
    blendRgb(out, red, blue, 0.5f);
    EXPECT_EQ(out[0], 127);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 127);
    EXPECT_EQ(out[3], 42);
    // Factors outside 0 to 1 (and NaN) stay within a byte.
    blendRgb(out, red, blue, 2.0f);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[2], 0);
    // NaN matches neither end of the range: red and blue both come out as 0, so the result is
    // neither input colour.
    blendRgb(out, red, blue, NAN);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 0);
}

TEST_F(ColorUtilitiesTest, CustomColoursTakeUpToSixteenFromTheOwnedList) {
    EXPECT_EQ(customColors(), standardColors());
    EXPECT_EQ(standardColors()[8], makeColorRef(138, 102, 217));
    EXPECT_EQ(standardColors()[13], makeColorRef(192, 133, 74));

    // The list keeps all 20 entries, but the table takes only 16, the last being 0x100 + 15 =
    // 0x10F.
    setCustomColors(newColorList(20, 0x100));
    EXPECT_EQ(customColorList()->count, 20);
    EXPECT_EQ(customColors()[15], 0x10Fu);

    // A shorter list replaces only the entries it has: index 2 becomes 0x502, while index 3 still
    // holds 0x103 from the list before.
    setCustomColors(newColorList(3, 0x500));
    EXPECT_EQ(customColors()[2], 0x502u);
    EXPECT_EQ(customColors()[3], 0x103u);

    setCustomColors(newColorList(0, 0));
    EXPECT_EQ(customColors()[0], 0x500u);

    setCustomColors(nullptr);
    EXPECT_EQ(customColorList(), nullptr);
    EXPECT_EQ(customColors()[0], 0x500u);
}

TEST_F(ColorUtilitiesTest, HandingBackTheCurrentListKeepsItAlive) {
    ColorList* list = newColorList(16, 0x700);
    setCustomColors(list);
    colorListColors(list)[4] = 0x999;
    // The edit above went to the list alone, so 0x999 can reach the table only if this call copies
    // again.
    setCustomColors(list);  // copied before anything is released
    EXPECT_EQ(customColorList(), list);
    EXPECT_EQ(customColors()[4], 0x999u);
}

TEST_F(ColorUtilitiesTest, TheCopyHoldsTheBuiltInColours) {
    ColorList* copy = copyCustomColors();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count, 16);
    EXPECT_EQ(colorListColors(copy)[2], makeColorRef(255, 128, 0));
    setCustomColors(copy);
    EXPECT_EQ(customColors(), standardColors());

    // The first copy must be made and handed over before this point, because from here on an
    // allocation fails and the copy comes back null.
    setHeapRefusalHook([](std::size_t) { return true; });
    releaseMemoryReserve();
    EXPECT_EQ(copyCustomColors(), nullptr);
}

TEST_F(ColorUtilitiesTest, DarknessDecidesTheContrastColours) {
    struct Case {
        ColorRef background;
        ColorRef fill, emphasis;
    };
    // One step of blue separates the two backgrounds, which pins the limit between dark and light.
    // Each pair of emphasis components adds up to 255, as in 5 and 250.
    const Case cases[] = {
        {makeColorRef(96, 96, 95), 0xFFFFFF, makeColorRef(5, 250, 250)},
        {makeColorRef(96, 96, 96), 0, makeColorRef(250, 5, 5)},
    };
    for (const Case& c : cases) {
        DrawPort port;
        initContrastColors(&port, c.background, makeColorRef(255, 0, 255));
        EXPECT_EQ(port.backgroundColor, c.background);
        EXPECT_EQ(port.selectionFillColor, c.fill);
        EXPECT_EQ(port.emphasisColor, c.emphasis);
        EXPECT_EQ(port.selectionOutlineColor, makeColorRef(255, 0, 255));
    }
    DrawPort port;
    // The highlight is the given colour taken halfway to white: green goes from 0 to 127.5, cut to
    // 127.
    initContrastColors(&port, 0xFFFFFF, makeColorRef(255, 0, 255));
    EXPECT_EQ(port.highlightColor, makeColorRef(255, 127, 255));
}

TEST_F(ColorUtilitiesTest, ComponentDefaultsFollowTheWindowColour) {
    ColorRef components[kComponentColorCount] = {};
    setSystemColors({makeColorRef(96, 96, 95), 0});
    initWindowTextColors(components);
    EXPECT_EQ(components[kBackgroundColor], makeColorRef(96, 96, 95));
    EXPECT_EQ(components[kTextGObjectBackgroundContrastColor], 0xFFFFFFu);
    EXPECT_EQ(components[kLabelTextBackgroundContrastColor], 0xFFFFFFu);
    EXPECT_EQ(components[kStraightsColor], makeColorRef(0, 0, 128));
    EXPECT_EQ(components[kAngleMarkerColor], makeColorRef(64, 64, 64));
    setSystemColors({0xFFFFFF, 0});
    initWindowTextColors(components);
    // The array still held white here from the first call, so 0 shows that a second call
    // overwrites earlier values.
    EXPECT_EQ(components[kTextGObjectBackgroundContrastColor], 0u);
}

}  // namespace
}  // namespace trellion
