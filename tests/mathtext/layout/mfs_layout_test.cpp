// Layout of formatted text on a port with made-up metrics: at a pixel size
// px every font has ascent 4px/5, descent px/4 and advance px/2, so the
// arranging rules give exact numbers.
#include <gtest/gtest.h>

#include "../mfs_layout_fixture.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_custom.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/text_style.h"

namespace trellion {
namespace {

using testing::MfsLayoutTest;
using testing::MfsTreePtr;
using testing::parseOrNull;

struct Box {
    int width;
    int ascent;
    int descent;
    int carets;
    friend bool operator==(const Box&, const Box&) = default;
};

Box boxOf(const MfsNode* node) {
    return {node->width, node->ascent, node->descent, node->caretStops};
}

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "{w " << box.width << ", a " << box.ascent << ", d " << box.descent << ", c "
               << box.carets << "}";
}

TEST_F(MfsLayoutTest, BoxesAndOffsetsOfEveryArrangingKind) {
    struct Case {
        const char* markup;
        Box box;
        std::vector<std::pair<int, int>> childOffsets;
    } cases[] = {
        {"<T1xa>", {6, 9, 3, 1}, {}},
        // Rule 1, margin 2: the letter's width + 8.
        {"</<T1xa><T1xb>>", {14, 15, 16, 5}, {{4, -6}, {4, 13}}},
        {"<S#1E</<T1xa><T1xb>>>", {23, 35, 35, 5}, {{0, 0}}},
        {"<+<T1xx><T1x2>>", {11, 11, 3, 4}, {{0, 0}, {6, -3}}},
        {"<-<T1xx><T1x2>>", {11, 9, 6, 4}, {{0, 0}, {6, 4}}},
        {"<+<T1xx><+<T1xy><T1xz>>>", {15, 12, 3, 7}, {{0, 0}, {6, -3}}},
        // The fraction's rule at half the ascent of the text beside it.
        {"<H<T1xa></<T1xb><T1xc>><T1xd>>", {26, 19, 12, 7}, {{0, 0}, {6, -4}, {20, 0}}},
        // Brackets: font glyphs around one line of text, stretched glyphs
        // around a fraction (the extra height split above and below),
        // strokes for bars.
        {"<(<T1xa>>", {24, 9, 3, 3}, {{9, 0}}},
        {"<(</<T1xa><T1xb>>>", {28, 18, 20, 7}, {{7, 0}}},
        {"<|<T1xa>>", {16, 11, 5, 3}, {{5, 0}}},
        {"<SS2#14<T1xf>>", {10, 16, 5, 1}, {{0, 0}}},
        // Over-mark 3 at 13 px: 5 x 13 / 13 + 2 higher.
        {"<SO3#D<T1xx>>", {6, 17, 3, 1}, {{0, 0}}},
        {"<S#28<!103>>", {24, 32, 10, 1}, {{0, 0}}},
        {"<?2<T1xa><T2xbb><T3xccc>>", {12, 9, 3, 1}, {}},
        {"<?>", {0, 0, 0, 1}, {}},  // a choice is one step even with nothing shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        MfsTreePtr tree = parseOrNull(testing::widen(c.markup));
        ASSERT_NE(tree, nullptr);
        layoutMfsTree(context, tree.get());
        EXPECT_EQ(boxOf(tree.get()), c.box);
        std::vector<std::pair<int, int>> offsets;
        for (const MfsNode* child = tree->firstChild; child != nullptr;
             child = child->nextSibling) {
            offsets.emplace_back(child->offsetX, child->offsetY);
        }
        EXPECT_EQ(offsets, c.childOffsets);
    }
}

TEST_F(MfsLayoutTest, FractionRulesRadicalsModesAndOverhangs) {
    MfsTreePtr small = parseOrNull(u"</<T1xa><T1xb>>");
    layoutMfsTree(context, small.get());
    EXPECT_EQ(mfsTail<MfsFractionTail>(small.get())->rule, 1);
    EXPECT_EQ(mfsTail<MfsFractionTail>(small.get())->margin, 2);
    MfsTreePtr large = parseOrNull(u"<S#1E</<T1xa><T1xb>>>");
    layoutMfsTree(context, large.get());
    EXPECT_EQ(mfsTail<MfsFractionTail>(large->firstChild)->rule, 2);

    // A radical over content of ascent 30 and descent 10.
    MfsTreePtr radical(newMfsNode(kMfsRadical, nullptr, 0));
    MfsNode* content = newMfsNode(kMfsCustom, radical.get(), 0);
    setCustomMfsBox(content, 30, 40, 10);
    layoutMfsTree(context, radical.get());
    const MfsBracketTail* tail = mfsTail<MfsBracketTail>(radical.get());
    EXPECT_EQ(tail->rule, 1);
    EXPECT_EQ(tail->strokeWidth, 1);
    EXPECT_EQ(tail->headRoom, 1);
    EXPECT_EQ(tail->glyphWidth, 21);
    EXPECT_EQ(tail->signHeight, 42);
    EXPECT_EQ(boxOf(radical.get()), (Box{65, 33, 10, 3}));
    EXPECT_EQ(content->offsetX, 23);

    for (const auto& [markup, mode] :
         {std::pair{u"<(<T1xa>>", 1}, std::pair{u"<[</<T1xa><T1xb>>>", 2},
          std::pair{u"<|<T1xa>>", 0}}) {
        MfsTreePtr tree = parseOrNull(markup);
        layoutMfsTree(context, tree.get());
        EXPECT_EQ(mfsTail<MfsBracketTail>(tree.get())->mode, mode);
    }

    MfsTreePtr italic = parseOrNull(u"<SS2#14<T1xf>>");
    layoutMfsTree(context, italic.get());
    EXPECT_EQ(italic->overhang, 3);  // ascent 16 / 8 + 1

    // A custom node without callbacks keeps its box and draws a 50-pixel
    // square standing on the baseline.
    MfsTreePtr custom(newMfsNode(kMfsCustom, nullptr, 0));
    layoutMfsTree(context, custom.get());
    EXPECT_EQ(boxOf(custom.get()), (Box{52, 50, 0, 1}));
    drawMfsTree(context, custom.get(), nullptr);
    ASSERT_FALSE(port.drawn.empty());
    EXPECT_EQ(port.drawn.back().what, "polygon");
    EXPECT_EQ((std::pair{port.drawn.back().x, port.drawn.back().y}), (std::pair{0, -50}));
}

TEST_F(MfsLayoutTest, OnlyDirtyBranchesAreMeasured) {
    MfsTreePtr tree = parseOrNull(u"<H<T1xa></<T1xb><T1xc>><T1xd>>");
    layoutMfsTree(context, tree.get());
    EXPECT_EQ(port.runsMeasured, 4);
    MfsNode* c = tree->firstChild->nextSibling->firstChild->nextSibling;
    ASSERT_EQ(setMfsText(c, u"cc", 2), 1);
    port.runsMeasured = 0;
    layoutMfsTree(context, tree.get());
    EXPECT_EQ(port.runsMeasured, 1);
    EXPECT_EQ(tree->width, 26 + 6);
    layoutMfsTree(context, tree.get());
    EXPECT_EQ(port.runsMeasured, 1);

    // A changed child count is measured though no child reports a change.
    MfsNode* last = mfsLastChild(tree.get());
    freeMfsTree(last);
    layoutMfsTree(context, tree.get());
    EXPECT_EQ(port.runsMeasured, 1);
    EXPECT_EQ(tree->width, 26);
}

TEST_F(MfsLayoutTest, AClipThatMissesNeverTouchesThePort) {
    MfsTreePtr tree = parseOrNull(u"<H<T1xa><T1xb>>");
    layoutMfsTree(context, tree.get());
    DrawContext at = context;
    at.originX = 100;
    at.originY = 100;
    const int calls = port.portCalls;
    const Rect16 away{0, 0, 50, 50};
    drawMfsTree(at, tree.get(), &away);
    EXPECT_EQ(port.portCalls, calls);
    EXPECT_TRUE(port.drawn.empty());
    // Touching counts as meeting; a child past the clip is skipped.
    const Rect16 touching{0, 0, 100, 91};
    drawMfsTree(at, tree.get(), &touching);
    ASSERT_EQ(port.drawn.size(), 1u);
    EXPECT_EQ(port.drawn[0].text, u"a");
    EXPECT_EQ((std::pair{port.drawn[0].x, port.drawn[0].y}), (std::pair{100, 100}));
}

TEST_F(MfsLayoutTest, DrawingPlacesEveryPart) {
    MfsTreePtr tree = parseOrNull(u"<H</<T1xa><T1xb>><+<T1xx><T1x2>><|<!103>>>");
    DrawContext at = context;
    at.originX = 10;
    at.originY = 50;
    drawMfsTree(at, tree.get(), nullptr);  // laid out first: the root is dirty
    EXPECT_EQ(tree->dirty, kMfsMeasured);
    std::vector<std::string> seen;
    for (const auto& d : port.drawn) {
        seen.push_back(d.what + " " + std::to_string(d.x) + "," + std::to_string(d.y));
    }
    // The text after the fraction drops by half its ascent (4); the minus
    // sign between the bars is 7 wide at ascent 9: a bar of 5 and a pixel
    // clear on each side.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"run 14,44", "run 14,63", "bar 12,50", "run 24,54",
                                        "run 30,51", "symbol 40,54", "bar 37,44", "bar 49,44"}));
}

TEST_F(MfsLayoutTest, ChoicesShowTheirCurrentAlternative) {
    MfsTreePtr tree = parseOrNull(u"<?2<T1xa><T2xbb><T3xccc>>");
    layoutMfsTree(context, tree.get());
    EXPECT_EQ(tree->width, 12);
    setMfsChoice(tree.get(), 3);
    layoutMfsTree(context, tree.get());
    EXPECT_EQ(tree->width, 18);
    drawMfsTree(context, tree.get(), nullptr);
    ASSERT_EQ(port.drawn.size(), 1u);
    EXPECT_EQ(port.drawn[0].text, u"ccc");
    removeMfsAlternative(tree.get(), 1);
    std::int32_t index = -1;
    EXPECT_EQ(getMfsChoice(tree.get(), &index), nullptr);
    EXPECT_EQ(index, 0);
    layoutMfsTree(context, tree.get());
    EXPECT_EQ(boxOf(tree.get()), (Box{0, 0, 0, 1}));
}

TEST_F(MfsLayoutTest, CentringAndShrinkingToFit) {
    MfsTreePtr tree = parseOrNull(u"<T4xabcd>");  // 24 wide, 9 + 3 high
    const Point16 origin = centreMfsInRect({0, 0, 40, 20}, tree.get(), context);
    EXPECT_EQ(origin, (Point16{8, 13}));
    DrawContext shrinking = context;
    EXPECT_TRUE(shrinkMfsToFit(tree.get(), &shrinking, 20, 20, 2));
    EXPECT_EQ(shrinking.style.scriptLevel, 1);  // 10 px: 20 wide
    EXPECT_EQ(tree->width, 20);
    EXPECT_FALSE(shrinkMfsToFit(tree.get(), &shrinking, 4, 20, 2));
}

}  // namespace
}  // namespace trellion
