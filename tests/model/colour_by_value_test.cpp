// Colour by value: the place of a value in its range, the colour models and
// the colour-by-value image of an object.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "geometric_sketch_test.h"
#include "model/transform/colour_by_value.h"
#include "model/transform/transform_sources.h"

namespace trellion {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Clamp limits (value - minimum) / (maximum - minimum) to 0 through 1. Repeat keeps the fractional
// part, so -2.5 in 0 to 10 gives -0.25 and then 0.75. Bounce runs backwards on every second pass:
// 17.5 gives 1.75 and then 0.25. For repeat and bounce a whole quotient gives 1 when odd and 0
// when even, which is why 30 gives 1 and 20 gives 0.
TEST(ColourByValue, PlaceInTheRange) {
    const double nan = std::nan("");
    const struct {
        double minimum, maximum, value;
        std::uint32_t mode;
        double fraction;
    } cases[] = {
        {0, 10, -5, kColorClamp, 0},   {0, 10, 15, kColorClamp, 1},
        {0, 10, 2.5, kColorClamp, 0.25},
        {0, 10, 10, kColorRepeat, 1},  {0, 10, 30, kColorRepeat, 1},
        {0, 10, 20, kColorRepeat, 0},  {0, 10, 12.5, kColorRepeat, 0.25},
        {0, 10, -2.5, kColorRepeat, 0.75},
        {0, 10, 2.5, kColorBounce, 0.25}, {0, 10, 17.5, kColorBounce, 0.25},
        {0, 10, 10, kColorBounce, 1},  {0, 10, 20, kColorBounce, 0},
        // Ends and values that give no place: 0, never a cast of NaN.
        {5, 5, 5, kColorRepeat, 0},    {5, 5, 7, kColorBounce, 0},
        {0, 10, nan, kColorRepeat, 0}, {0, 10, kInf, kColorClamp, 0},
        {0, 10, -kInf, kColorBounce, 0},
        // Far beyond any integer: the parity still decides.
        {0, 1, 9007199254740991.0, kColorBounce, 1}, {0, 1, 1e300, kColorRepeat, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " mode " << c.mode);
        // The mode stands between value and maximum in the argument order, unlike the columns of
        // the table.
        EXPECT_DOUBLE_EQ(normalizeColorValue(c.minimum, c.value, c.mode, c.maximum), c.fraction);
    }
}

TEST(ColourByValue, GreyAndSpectrum) {
    const RgbBytes grey = parametricColor(0, 10, 5, kColorClamp, false);
    // Half of 255 is 127.5, cut to 127. Red is the low byte of the word, green the next and blue
    // the third.
    EXPECT_EQ(colorWordOf(grey), 127u | 127u << 8 | 127u << 16);
    const RgbBytes low = parametricColor(0, 1, 0, kColorClamp, true);  // h = 3850
    EXPECT_EQ(low.red, 233);
    EXPECT_EQ(low.green, 0);
    EXPECT_EQ(low.blue, 255);
    const RgbBytes high = parametricColor(0, 1, 1, kColorClamp, true);
    EXPECT_EQ(colorWordOf(high), 255u);
    // The range is as wide as the span of h, so the value is a plain offset: 3850 + 1250 = 5100.
    const RgbBytes middle = parametricColor(0, 2900, 1250, kColorClamp, true);  // h = 5100
    EXPECT_EQ(middle.red, 0);
    EXPECT_NEAR(middle.green, 255, 1);
    EXPECT_EQ(middle.blue, 0);
}

TEST(ColourByValue, ThreeValuesTakeTheirParentsReversed) {
    // Parents red-value last: values {blue, green, red} in parent order.
    const double values[3] = {0, 5, 10};
    // The values take the places 0, 0.5 and 1, which become blue 0, green 127 and red 255. The
    // last argument chooses RGB here and HSV in the calls below.
    const RgbBytes rgb = parametricColor3(kColorClamp, values, 0, 10, true);
    EXPECT_EQ(rgb.red, 255);
    EXPECT_EQ(rgb.green, 127);
    EXPECT_EQ(rgb.blue, 0);
    // HSV: hue 0 from the last parent, full saturation and value: red.
    const double hsv[3] = {10, 10, 0};
    const RgbBytes red = parametricColor3(kColorClamp, hsv, 0, 10, false);
    EXPECT_EQ(colorWordOf(red), 255u);
    // No saturation: grey of the value.
    const double grey[3] = {5, 0, 3};
    const RgbBytes g = parametricColor3(kColorClamp, grey, 0, 10, false);
    EXPECT_EQ(g.red, 127);
    EXPECT_EQ(g.green, 127);
    EXPECT_EQ(g.blue, 127);
    // Hue of a third: green.
    const double third[3] = {10, 10, 10.0 / 3};
    const RgbBytes green = parametricColor3(kColorClamp, third, 0, 10, false);
    EXPECT_EQ(green.green, 255);
    EXPECT_EQ(green.blue, 0);
}

std::map<const GObj*, double>& fakeValues() {
    static std::map<const GObj*, double> values;
    return values;
}
// Refuses an object without an entry and one whose entry is NaN, leaving out untouched. Infinity
// is passed on as a value, so refusing it is left to the colouring code.
bool fakeMeasuredValue(const GObj* obj, double& out) {
    auto at = fakeValues().find(obj);
    if (at == fakeValues().end() || std::isnan(at->second)) {
        return false;
    }
    out = at->second;
    return true;
}

class ColourisedCopyTest : public testing::GeometricSketchTest {
  protected:
    void SetUp() override {
        GeometricSketchTest::SetUp();
        // The map is static and keyed by address, so an entry of an earlier test could otherwise
        // match a new object.
        fakeValues().clear();
        transformSources().measuredValue = fakeMeasuredValue;
    }
    GObj* value(double v) {
        GObj* obj = make(kind::Measure, constraint::Free, genus::DistanceMeasure);
        fakeValues()[obj] = v;
        return obj;
    }
    // Builds the image by hand: the settings, with the range 0 to 10, are stored first, and then
    // the compute is called directly with the parent list. The first parent is the object to copy,
    // and the others supply the values.
    GObj* colourised(std::initializer_list<GObj*> parents, std::uint32_t word) {
        GObj* image = make(kind::Point, constraint::ColorizeUnivariate, genus::Point, parents);
        EXPECT_EQ(writeColorizeSettings({word, 0, 10}, &image->constructionData), 1);
        computeColorizedCopy(image, reinterpret_cast<GObj* const*>(listItems(image->parents, nullptr)));
        return image;
    }
};

TEST_F(ColourisedCopyTest, ACopyInTheColourOfItsValues) {
    GObj* source = point({3, 4});
    // The value 10 lies one whole range above the minimum, an odd quotient, so repeating gives
    // place 1 and not 0.
    GObj* copy = colourised({source, value(10)}, std::uint32_t{kColorRepeat} | kColorSpectrum);
    EXPECT_EQ(copy->defined, 1);
    EXPECT_EQ(pointData(copy).location.x, 3);
    EXPECT_EQ(pointData(copy).location.y, 4);
    EXPECT_EQ(copy->color, 255u);  // the top of the spectrum
    GObj* rgb = colourised({source, value(10), value(10), value(0)},
                           std::uint32_t{kColorClamp} | kColorRgb);
    // Red from the last value parent, blue from the first: blue reaches the word.
    EXPECT_EQ(rgb->color, 0u | 255u << 8 | 255u << 16);
    std::uint32_t mode = 0;
    double low = 0;
    double high = 0;
    // The stored word comes apart again: the kind of colouring is returned, and the mode comes
    // back without the kind's bits.
    EXPECT_EQ(colorizeParams(rgb, &high, &mode, &low), kColorRgb);
    EXPECT_EQ(mode, kColorClamp);
    EXPECT_EQ(high, 10);
}

TEST_F(ColourisedCopyTest, UndefinedOrInfiniteValuesLeaveItUndefined) {
    GObj* source = point({3, 4});
    EXPECT_EQ(colourised({source, value(std::nan(""))}, kColorClamp)->defined, 0);
    EXPECT_EQ(colourised({source, value(kInf)}, kColorClamp)->defined, 0);
    // Two values fit neither colouring by one value nor colouring by three.
    EXPECT_EQ(colourised({source, value(1), value(2)}, kColorClamp)->defined, 0);
}

}  // namespace
}  // namespace trellion
