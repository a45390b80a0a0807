// Value boxes, owner-drawn pieces, wrapping to a block and the node under a
// point.
#include <gtest/gtest.h>

#include <cmath>

#include "../mfs_layout_fixture.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/layout/mfs_wrapped_layout.h"
#include "mathtext/object_text/live_regions.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/owner_drawn_node.h"
#include "mathtext/tree/value_box_node.h"

namespace trellion {
namespace {

using testing::MfsTreePtr;

class CustomNodesTest : public testing::MfsLayoutTest {
  protected:
    // A row holding a value box around a text run.
    MfsTreePtr boxedValue(std::u16string_view text) {
        // The x run goes first, so the box is never the row's first child. `box` and `content`
        // point into the tree this returns and are good only while the caller keeps the row.
        MfsTreePtr row = testing::parseOrNull(u"<H<T1xx>>");
        box = newValueBoxNode(row.get());
        EXPECT_NE(box, nullptr);
        content = newMfsText(box, text.data(), static_cast<std::int32_t>(text.size()));
        return row;
    }
    // Counts everything the port recorded since its list was last cleared, so a test that draws
    // twice clears the list in between.
    int drawnCount(const char* what) const {
        int count = 0;
        for (const auto& drawn : port.drawn) {
            count += drawn.what == what ? 1 : 0;
        }
        return count;
    }
    MfsNode* box = nullptr;
    MfsNode* content = nullptr;
};

TEST_F(CustomNodesTest, ValueBoxPadsItsContentAndStandsForItInMarkup) {
    MfsTreePtr row = boxedValue(u"1.00");
    layoutMfsTree(context, row.get());
    // "1.00" is 24 wide, ascent 9 and descent 3 at 12 px.
    EXPECT_EQ(box->width, content->width + 10);
    EXPECT_EQ(box->ascent + box->descent, content->ascent + content->descent + 6);
    EXPECT_EQ(content->offsetX, 5);
    Rect16 rect{};
    // Starts as true so that the false checked below must have been written by the call.
    bool pressed = true;
    ASSERT_TRUE(valueBoxRect(box, &rect, &pressed));
    // The left edge is 0 although the x run stands before the box, so the rectangle is relative to
    // the box and not to the row. The width is 24 + 10, the top 9 + 3 above the baseline, the
    // bottom 3 + 3 below it.
    EXPECT_EQ(rect, (Rect16{0, -12, 34, 6}));
    EXPECT_FALSE(pressed);
    // The box leaves no trace in the markup: it is written as the text run it holds.
    EXPECT_EQ(testing::narrow(testing::writeMarkup(row.get())), "<H<T1xx><T4x1.00>>");

    drawMfsTree(context, row.get(), nullptr);
    EXPECT_EQ(drawnCount("rect"), 1);
    EXPECT_EQ(drawnCount("polygon"), 1);
    EXPECT_EQ(drawnCount("run"), 2);
}

TEST_F(CustomNodesTest, APressedValueBoxKeepsItsSizeAndHidesItsContent) {
    MfsTreePtr row = boxedValue(u"1.00");
    layoutMfsTree(context, row.get());
    setValueBoxPressed(box);
    Rect16 rect{};
    bool pressed = false;
    // The rectangle is refused until the next layout, yet the pressed state is still handed out.
    EXPECT_FALSE(valueBoxRect(box, &rect, &pressed));  // marked for layout
    EXPECT_TRUE(pressed);
    // Nine characters of 6 px are 54 wide, so a box that followed its content would grow to 64.
    // Pressed, it stays at the 34 it had.
    setMfsText(content, u"12345.678", 9);
    layoutMfsTree(context, row.get());
    EXPECT_EQ(box->width, 34);
    port.drawn.clear();
    drawMfsTree(context, row.get(), nullptr);
    EXPECT_EQ(drawnCount("run"), 1);  // only the x before the box

    // The editor's text sets the box while it is typed over.
    Rect16 old{};
    // The old rectangle comes back through the last argument. The new one must survive the layout
    // that follows, which would otherwise size the box from its content.
    setValueBoxRect(box, Rect16{0, -14, 50, 7}, &old);
    EXPECT_EQ(old, (Rect16{0, -12, 34, 6}));
    EXPECT_EQ(box->dirty, kMfsDirtySelf);
    layoutMfsTree(context, row.get());
    ASSERT_TRUE(valueBoxRect(box, &rect, &pressed));
    EXPECT_EQ(rect, (Rect16{0, -14, 50, 7}));

    // Once released the box follows its content again, from the 50 set by hand to 54 + 10 = 64.
    clearValueBoxPressed(box);
    layoutMfsTree(context, row.get());
    EXPECT_EQ(box->width, content->width + 10);
}

TEST_F(CustomNodesTest, OwnerDrawnNodeHasAFixedSizeAndCallsItsOwner) {
    struct Call {
        std::intptr_t state = 0;
        std::intptr_t user = 0;
        int x = 0;
    };
    // The callback captures nothing, so it can reach this record only because the record is
    // static.
    static Call call;
    MfsTreePtr row = testing::parseOrNull(u"<H<T2xab>>");
    MfsNode* node = newOwnerDrawnNode(
        [](MfsNode*, const DrawContext& at, std::intptr_t state, std::intptr_t user) {
            call = Call{state, user, at.originX};
        },
        77, 20, 15);
    ASSERT_NE(node, nullptr);
    // The node was made without a parent. From here on it hangs in the row, and the test does not
    // free it separately.
    adoptMfsChild(row.get(), node);
    setOwnerDrawnState(node, 3);
    layoutMfsTree(context, row.get());
    EXPECT_EQ(node->width, 20);
    EXPECT_EQ(node->ascent, 15);
    EXPECT_EQ(node->descent, 0);
    // The origin is moved only after the layout, since it matters for drawing alone: 100 plus the
    // 12 px of "ab" before the node gives 112.
    context.originX = 100;
    drawMfsTree(context, row.get(), nullptr);
    EXPECT_EQ(call.state, 3);
    EXPECT_EQ(call.user, 77);
    EXPECT_EQ(call.x, 112);
}

// Words of three letters in a row: each 18 wide plus a 6-wide space, 12 high.
MfsNode* words(int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        text += i == 0 ? u"abc" : u" abc";
    }
    // The row is returned bare, because the wrapping calls take the address of the root and may
    // put another node there. The caller frees whatever root it holds at the end.
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    newMfsText(row, text.data(), static_cast<std::int32_t>(text.size()));
    return row;
}

TEST_F(CustomNodesTest, WrappingToABlockUsesTheWidthOfItsShape) {
    struct Case {
        int words;
        double ratio;
    };
    // 99 words give 395 caret stops; 101 give 403.
    for (const Case c : {Case{99, 5.0}, Case{101, 4.0}}) {
        MfsNode* root = words(c.words);
        // The text on one line covers an area, and the block wanted has the same area with a width
        // of ratio times its height. For 99 words: 2370 x 12 = 28440, the height is the root of
        // 28440 / 5, about 75.4, and the width 377. For 101 words the ratio 4 gives 341.
        const double area = (24.0 * c.words - 6.0) * 12.0;
        const auto expected = static_cast<std::int32_t>(std::lround(c.ratio * std::sqrt(area / c.ratio)));
        EXPECT_EQ(wrapMfsToWidth(&root, context), expected) << c.words;
        MfsNode* lines = findMfsLineNode(root);
        ASSERT_NE(lines, nullptr);
        // Lines break only at spaces, so the widest one may fall short of the width asked for.
        EXPECT_LE(lines->width, expected);
        EXPECT_GT(mfsChildCount(lines), 1);
        freeMfsTree(root);
    }
}

TEST_F(CustomNodesTest, LayingOutAtWidthZeroWrapsAtOnePixel) {
    MfsNode* root = words(3);
    // No word fits into one pixel, but a word cannot be split either, so each of the three gets
    // its own line.
    EXPECT_FALSE(layoutWrappedMfs(context, &root, 0));
    MfsNode* lines = findMfsLineNode(root);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(mfsTail<MfsLinesTail>(lines)->wrapWidth, 1);
    EXPECT_EQ(mfsChildCount(lines), 3);
    // Two words take 7 x 6 = 42 px and three take 66, so at 50 px the third word goes to a second
    // line.
    EXPECT_TRUE(layoutWrappedMfs(context, &root, 50));
    EXPECT_EQ(mfsChildCount(findMfsLineNode(root)), 2);
    freeMfsTree(root);
}

TEST_F(CustomNodesTest, NoNodeLiesBetweenTwoChildren) {
    // A fraction's rule lies between numerator and denominator.
    MfsTreePtr row = testing::parseOrNull(u"<H<T1xa></<T1xb><T1xc>>>");
    layoutMfsTree(context, row.get());
    const MfsNode* fraction = row->firstChild->nextSibling;
    const Point16 origin{0, 40};
    const int x = fraction->offsetX + fraction->width / 2;
    const MfsNode* numerator = fraction->firstChild;
    // Offsets are relative to the parent, so they are summed on the way down from the row's
    // baseline at 40. Adding the numerator's descent gives its lower edge, and one more pixel lies
    // in the gap. That point is inside the fraction's own box, yet the fraction is not the answer.
    const int gapY = 40 + fraction->offsetY + numerator->offsetY + numerator->descent + 1;
    EXPECT_EQ(mfsNodeAtPoint(row.get(), origin,
                             Point16{static_cast<std::int16_t>(x), static_cast<std::int16_t>(gapY)}),
              nullptr);
    EXPECT_EQ(mfsNodeAtPoint(row.get(), origin, Point16{2, 38}), row->firstChild);
}

}  // namespace
}  // namespace trellion
