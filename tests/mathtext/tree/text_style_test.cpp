/*
 * Checks the arithmetic of text styles in markup trees and the way a style node is edited. Styles
 * are inherited from a parent, laid over another style, reduced against a reference and gathered
 * over a range. A zero field stands for no value given, and the script level follows rules of its
 * own. The font size depends on display services and metrics, which are installed anew for each
 * case before the size is asked for.
 */
#include <gtest/gtest.h>

#include "../mfs_markup_fixture.h"
#include "core/styles/display_metrics.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"

namespace trellion {
namespace {

class TextStyleTest : public testing::EngineTest {};

MfsTextStyle styleOf(std::int16_t size, std::int16_t level) {
    MfsTextStyle style{};
    style.size = size;
    style.scriptLevel = level;
    return style;
}

TEST_F(TextStyleTest, FontSizeFollowsScriptLevelAndPrintScale) {
    struct Case {
        std::int16_t size, level;
        double scale;
        int pixels;
    };
    const Case cases[] = {
        {12, 0, 1.0, 12}, {12, 1, 1.0, 10}, {24, 1, 1.0, 15}, {12, 2, 1.0, 8},
        {0, 0, 1.0, 0},   {0, 1, 1.0, 10},  {0, 0, 2.0, 24},  {12, 0, 2.0, 24},
        {17, 1, 1.0, 14}, {18, 1, 1.0, 12}, {1, 5, 1.0, 1},   {-3, 0, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << " " << c.level << " " << c.scale);
        DisplayServices services{};
        // The lambda below captures nothing, so the scale has to be static to be readable from it.
        static double scale;
        scale = c.scale;
        services.printScale = [] { return scale; };
        setDisplayServices(services);
        if (c.scale != 1.0) {
            scaleDisplayMetrics(96);
        } else {
            initDisplayMetrics();
        }
        EXPECT_EQ(styleFontSize(styleOf(c.size, c.level)), c.pixels);
    }
}

TEST_F(TextStyleTest, InheritOverlayReduceAndAccumulate) {
    MfsTextStyle parent{2, 12, 2, 1, 1, 1, 1, 11, 21, 31, 1};
    MfsTextStyle child{};
    child.italic = 2;
    child.scriptLevel = 1;
    MfsTextStyle out;
    // Italic 2 replaces the parent's 1, the script levels add up (1 + 1 = 2), and fields left at
    // zero come from the parent.
    inheritTextStyle(&out, parent, child);
    EXPECT_EQ(out, (MfsTextStyle{2, 12, 2, 2, 1, 1, 1, 11, 21, 31, 2}));
    inheritTextStyle(&out, parent, MfsTextStyle{});
    EXPECT_EQ(out, parent);

    MfsTextStyle onto{};
    onto.scriptLevel = 3;
    overlayTextStyle(child, &onto);
    EXPECT_EQ(onto.italic, 2);
    // An overlay neither replaces this level with the child's 1 nor adds to it.
    EXPECT_EQ(onto.scriptLevel, 3);

    // Only what the reference does not already give stays.
    MfsTextStyle reduced{2, 14, 2, 0, 0, 0, 0, 11, 21, 32, 0};
    EXPECT_FALSE(reduceTextStyle(parent, &reduced));
    // One colour component differs (32 against 31), so all three stay. Size 14 differs from 12 and
    // stays too, while equal fields become 0.
    EXPECT_EQ(reduced, (MfsTextStyle{0, 14, 0, 0, 0, 0, 0, 11, 21, 32, 0}));
    MfsTextStyle same{2, 0, 0, 0, 0, 0, 0, 11, 21, 31, 0};
    EXPECT_TRUE(reduceTextStyle(parent, &same));
    MfsTextStyle level{};
    level.scriptLevel = 1;
    // The level equals the parent's, yet the style is not empty afterwards, because a level adds
    // to the inherited one.
    EXPECT_FALSE(reduceTextStyle(parent, &level));

    MfsTextStyle range;
    fillTextStyle(&range, kRangeStyleUnvisited);
    accumulateRangeStyle(&range, parent);
    EXPECT_EQ(range, parent);
    MfsTextStyle greener = parent;
    greener.green = 99;
    greener.scriptLevel = 4;
    accumulateRangeStyle(&range, greener);
    // One differing component clears the whole colour, while the level keeps the first style's 1
    // and ignores the 4.
    EXPECT_EQ(range, (MfsTextStyle{2, 12, 2, 1, 1, 1, 1, 0, 0, 0, 1}));
    MfsTextStyle bolder = parent;
    bolder.bold = 1;
    accumulateRangeStyle(&range, bolder);
    EXPECT_EQ(range.bold, 0);
    EXPECT_EQ(range.size, 12);
    EXPECT_TRUE(textStylesEqual(parent, parent));
    EXPECT_FALSE(textStyleIsEmpty(parent));
    EXPECT_TRUE(textStyleIsEmpty(MfsTextStyle{}));
}

TEST_F(TextStyleTest, LettersAndStyleNodes) {
    for (int i = 0; i < kTextStyleFieldCount; ++i) {
        EXPECT_EQ(styleLetterIndex(styleLetter(i)), i);
    }
    EXPECT_EQ(styleLetterIndex('Q'), kTextStyleFieldCount);
    EXPECT_EQ(styleLetter(11), '\0');

    testing::MfsTreePtr tree = testing::parseOrNull(u"<H<SW2+1<T1xa>>>");
    ASSERT_NE(tree, nullptr);
    MfsNode* styleNode = tree->firstChild;
    testing::clearMarks(tree.get());
    setMfsStyleField(styleNode, 2, 2);
    // The node already has 2 in this field, so nothing is marked.
    EXPECT_EQ(styleNode->dirty, kMfsMeasured);
    setMfsStyleField(styleNode, 3, 2);
    EXPECT_EQ(styleNode->dirty, kMfsDirtySelf);
    EXPECT_EQ(tree->dirty, kMfsDirtyBelow);
    MfsTextStyle more{};
    more.size = 14;
    more.bold = 1;
    more.scriptLevel = 1;
    setMfsStyleValues(styleNode, more);
    // Size 14 is written in hexadecimal as E, and the given level adds to the node's own: 1 + 1 =
    // 2.
    EXPECT_EQ(testing::writeMarkup(tree.get()), u"<H<S#EW1S2+2<T1xa>>>");
}

}  // namespace
}  // namespace trellion
