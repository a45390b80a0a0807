/*
 * Checks how line styles are packed and how opacity is kept in range. The style tests cover the
 * word that gives width, pattern and point size four bits each, and the older index that tells
 * only three styles apart. The opacity tests cover setting a value, the lowest value an object may
 * take, the area a change marks on the sketch, and the value a new object starts with.
 */
#include "model/objects/style_word.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../model_test_support.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/opacity.h"
#include "model/sketch/preferences.h"

namespace trellion {
namespace {

using testing::SketchTest;

TEST(StyleWordTest, ReadsFieldsAndJudgesTheWord) {
    struct Case {
        std::uint16_t word;
        LineStyle style;
        bool valid;
    };
    // clang-format off
    const Case cases[] = {
        {0x0123, {3, 2, 1}, true},
        {0x0143, {3, 2, 1}, false},  // pattern 4 reads as solid
        {0x0000, {0, 0, 0}, true},
        {0x0205, {1, 0, 2}, false},  // width 5 reads as thin
        {0x0710, {0, 1, 2}, false},  // size 7 reads as medium
        {0x1123, {3, 2, 1}, false},  // high bits set
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        LineStyle style{};
        // style is filled even when the answer is false, so the fields are checked for odd words
        // too: 0x0143 is not valid and still gives pattern 2.
        EXPECT_EQ(unpackStyleWord(c.word, style), c.valid);
        EXPECT_EQ(style.lineWidth, c.style.lineWidth);
        EXPECT_EQ(style.linePattern, c.style.linePattern);
        EXPECT_EQ(style.pointSize, c.style.pointSize);
    }
    GObjHead head;
    head.lineWidth = kThickLine;
    head.linePattern = kSolidLine;
    head.pointSize = kSmallPoint;
    // Thick is 3, solid 2 and small 1, placed from the lowest four bits upwards.
    EXPECT_EQ(packStyleWord(head), 0x0123);
}

TEST(StyleWordTest, OldStyleIndexKeepsThreeStyles) {
    EXPECT_EQ(oldStyleIndex(kThinLine, kDashedLine), 0);
    EXPECT_EQ(oldStyleIndex(kHairline, kDottedLine), 0);
    EXPECT_EQ(oldStyleIndex(kThinLine, kSolidLine), 1);
    // Medium and thick lines give 2 whatever their pattern, so dotted is lost here. Thinner lines
    // are split into solid, 1, and patterned, 0.
    EXPECT_EQ(oldStyleIndex(kMediumLine, kDottedLine), 2);
    EXPECT_EQ(oldStyleIndex(kThickLine, kSolidLine), 2);
    // Index 3 lies beyond the three styles and reads like index 1. Point size is 1 throughout, as
    // the index does not hold it.
    const LineStyle expected[] = {{1, 1, 1}, {1, 2, 1}, {2, 2, 1}, {1, 2, 1}};
    for (std::uint16_t index = 0; index < 4; ++index) {
        const LineStyle style = oldStyleFromIndex(index);
        EXPECT_EQ(style.lineWidth, expected[index].lineWidth);
        EXPECT_EQ(style.linePattern, expected[index].linePattern);
        EXPECT_EQ(style.pointSize, expected[index].pointSize);
    }
}

using OpacityTest = SketchTest;

TEST_F(OpacityTest, IsLimitedToTheObjectsRange) {
    GObj* circle = make(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle);
    EXPECT_TRUE(setGObjOpacity(circle, 0.05f));
    EXPECT_FLOAT_EQ(gobjOpacity(circle), 0.1f);
    EXPECT_TRUE(setGObjOpacity(circle, 3.0f));
    EXPECT_FLOAT_EQ(gobjOpacity(circle), 1.0f);
    // The opacity was already limited to 1.0, so nothing changes and the answer is false.
    EXPECT_FALSE(setGObjOpacity(circle, 1.0f));
    for (const float refused : {NAN, INFINITY, -INFINITY}) {
        EXPECT_FALSE(setGObjOpacity(circle, refused));
        EXPECT_FLOAT_EQ(gobjOpacity(circle), 1.0f);
    }

    GObj* interior = make(kind::Polygon, constraint::PolygonFromPoints, genus::Polygon);
    EXPECT_FLOAT_EQ(minimumOpacity(interior), 0.1f) << "without its frame it stays visible";
    // The frame flag lowers the polygon's limit, so 0.05, which became 0.1 for the circle, is kept
    // as given.
    interior->frameFlags = kFramePerimeter;
    EXPECT_TRUE(setGObjOpacity(interior, 0.05f));
    EXPECT_FLOAT_EQ(gobjOpacity(interior), 0.05f);

    GObj* disc = make(kind::CircleInterior, constraint::CircleInterior, genus::CircleInt);
    disc->frameFlags = kFramePerimeter;
    EXPECT_FLOAT_EQ(minimumOpacity(disc), 0.1f) << "only polygon genera may vanish";
}

TEST_F(OpacityTest, ChangeInvalidatesAShownObject) {
    GObj* circle = make(kind::Circle, constraint::CircleFromTwoPoints, genus::Circle);
    circle->screenBox = Rect16{10, 20, 30, 40};
    // Emptied first so that the result is the circle's screenBox alone, not joined with an area
    // marked earlier.
    sketch->invalidRect = kEmptyRect16;
    setGObjOpacity(circle, 0.5f);
    EXPECT_EQ(sketch->invalidRect, (Rect16{10, 20, 30, 40}));
}

TEST_F(OpacityTest, InteriorsStartWithTheShadedPreference) {
    // Must be set before defaultOpacity is asked. The arc sector takes it, while the point stays
    // at 1.0.
    globalPreferences().newInteriorOpacity = 0.25f;
    EXPECT_FLOAT_EQ(
        defaultOpacity(make(kind::ArcInterior, constraint::ArcSector, genus::ArcSector)), 0.25f);
    EXPECT_FLOAT_EQ(defaultOpacity(make(kind::Point, constraint::Free, genus::Point)), 1.0f);
}

}  // namespace
}  // namespace trellion
