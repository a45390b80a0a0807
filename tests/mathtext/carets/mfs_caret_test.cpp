// Caret positions and the range operations on the made-up metrics of the
// layout tests (12 px: ascent 9, descent 3, advance 6; scripts 10 px).
#include <gtest/gtest.h>

#include "../mfs_layout_fixture.h"
#include "mathtext/carets/mfs_caret.h"
#include "mathtext/carets/mfs_range_visitor.h"
#include "mathtext/tree/mfs_line_marks.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_text_run.h"

namespace trellion {
namespace {

using testing::MfsLayoutTest;
using testing::MfsTreePtr;
using testing::parseOrNull;
using testing::widen;
using testing::writeMarkup;

// Trees of every kind, from the earlier layout, lines and markup tests.
const char* const kFixtures[] = {
    "<T1xa>",
    "<T5xabcde>",
    "</<T1xa><T1xb>>",
    "<S#1E</<T1xa><T1xb>>>",
    "<+<T1xx><T1x2>>",
    "<-<T1xx><T1x2>>",
    "<+<T1xx><+<T1xy><T1xz>>>",
    "<H<T1xa></<T1xb><T1xc>><T1xd>>",
    "<(<T1xa>>",
    "<(</<T1xa><T1xb>>>",
    "<|<T1xa>>",
    "<[<T1xa>>",
    "<{<T1xa>>",
    "<R</<T1xa><T1xb>>>",
    "<SO3#D<T1xx>>",
    "<S#28<!103>>",
    "<?2<T1xa><T2xbb><T3xccc>>",
    "<?>",
    "<VC<T4xabcd><S#14<T2xab>><T3xabc>>",
    "<VL<T1xa><0><T2xbc>>",
    "<H<O2<T1xa>><O5<!70>>>",
    "<H<T1xx><+<T1xa><T1x2>><T1x=></<H<T1xb><+<T1xc><T1x3>>><R<T1xd>>>>",
    "<H<!100><T1x ><!101><T1x ><!102><T1x ><!103>>",
};

TEST_F(MfsLayoutTest, TheWalkSeesEveryPositionOfEveryKind) {
    for (const char* markup : kFixtures) {
        SCOPED_TRACE(markup);
        MfsTreePtr tree = parseOrNull(widen(markup));
        ASSERT_NE(tree, nullptr);
        const std::int32_t counted = mfsCaretCount(tree.get());
        layoutMfsTree(context, tree.get());
        EXPECT_EQ(tree->caretStops, counted);
        // Each node is reached at the first position its parent allots it.
        MfsRangeVisitor visitor;
        visitor.state.context = context;
        visitor.start = 0;
        visitor.end = tree->caretStops;
        int misplaced = 0;
        visitor.data = &misplaced;
        visitor.callback = [](MfsRangeVisitor* v, MfsNode* node, int) {
            if (v->position != mfsNodeCaretStart(node)) {
                ++*static_cast<int*>(v->data);
            }
            return 0;
        };
        walkMfsRange(tree.get(), &visitor);
        EXPECT_EQ(visitor.position, tree->caretStops);
        EXPECT_EQ(misplaced, 0);
        // One step per position, each reported once in order.
        visitor.mode = kMfsRangeSteps;
        std::vector<std::int32_t> steps;
        visitor.data = &steps;
        visitor.callback = [](MfsRangeVisitor* v, MfsNode*, int) {
            static_cast<std::vector<std::int32_t>*>(v->data)->push_back(v->position);
            return 0;
        };
        walkMfsRange(tree.get(), &visitor);
        ASSERT_EQ(static_cast<std::int32_t>(steps.size()), tree->caretStops);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i], static_cast<std::int32_t>(i));
        }
    }
}

TEST_F(MfsLayoutTest, CaretLinesOfARunAndAFraction) {
    MfsTreePtr run = parseOrNull(u"<T5xabcde>");
    EXPECT_EQ(mfsCaretCount(run.get()), 5);
    std::vector<int> xs;
    for (int p = 0; p <= 6; ++p) {
        Point16 top;
        Point16 bottom;
        ASSERT_TRUE(mfsCaretLine(run.get(), context, p, &top, &bottom));
        xs.push_back(top.x);
        EXPECT_EQ(top.y, -9);
        EXPECT_EQ(bottom.y, 3);
    }
    // The upright slant moves the line one pixel left; 6 is clamped to the end.
    EXPECT_EQ(xs, (std::vector<int>{-1, 5, 11, 17, 23, 29, 29}));

    // a over b: before, numerator start and end, denominator start and end,
    // after.
    MfsTreePtr fraction = parseOrNull(u"</<T1xa><T1xb>>");
    EXPECT_EQ(mfsCaretCount(fraction.get()), 5);
    const std::vector<std::array<int, 3>> expected = {{0, -15, 16}, {3, -15, -3}, {9, -15, -3},
                                                      {3, 4, 16},   {9, 4, 16},   {14, -15, 16}};
    for (int p = 0; p <= 5; ++p) {
        Point16 top;
        Point16 bottom;
        ASSERT_TRUE(mfsCaretLine(fraction.get(), context, p, &top, &bottom));
        EXPECT_EQ((std::array<int, 3>{top.x, top.y, bottom.y}), expected[p]) << p;
    }
}

TEST_F(MfsLayoutTest, PointsFindTheirPositions) {
    struct Case {
        const char* markup;
        int x;
        int y;
        std::int32_t position;
    } cases[] = {
        // a, the fraction b/c (at 6,-4: numerator bottom -3, denominator top 4)
        // and d; positions 0 to 7.
        {"<H<T1xa></<T1xb><T1xc>><T1xd>>", -5, 0, 0},
        {"<H<T1xa></<T1xb><T1xc>><T1xd>>", 100, 0, 7},
        {"<H<T1xa></<T1xb><T1xc>><T1xd>>", 13, -5, 3},   // rule band, above the baseline
        {"<H<T1xa></<T1xb><T1xc>><T1xd>>", 13, -2, 4},   // rule band, below it
        {"<H<T1xa></<T1xb><T1xc>><T1xd>>", 11, -12, 2},  // in the numerator
        {"<H<T1xa></<T1xb><T1xc>><T1xd>>", 14, -12, 3},
        {"<H<T1xa></<T1xb><T1xc>><T1xd>>", 15, 10, 5},  // in the denominator
        {"<H<T1xa></<T1xb><T1xc>><T1xd>>", 24, 0, 7},
        // x squared: the base 0-1, the script 2-3, after 4.
        {"<+<T1xx><T1x2>>", 2, 0, 0},
        {"<+<T1xx><T1x2>>", 8, -5, 2},
        {"<+<T1xx><T1x2>>", 10, -5, 3},
        {"<+<T1xx><T1x2>>", 8, 2, 1},
        {"<+<T1xx><T1x2>>", 11, -5, 4},
        // Parentheses: the glyphs by halves.
        {"<(<T1xa>>", 3, 0, 0},
        {"<(<T1xa>>", 6, 0, 1},
        {"<(<T1xa>>", 17, 0, 2},
        {"<(<T1xa>>", 22, 0, 3},
        // Lines: the first whose bottom is not above the point; below all, the end.
        {"<VL<T1xa><T1xb>>", 0, 0, 0},
        {"<VL<T1xa><T1xb>>", 6, 5, 3},
        {"<VL<T1xa><T1xb>>", 0, 40, 3},
        // A symbol by the half of its width.
        {"<H<T1xa><!67><T1xb>>", 9, 0, 1},
        {"<H<T1xa><!67><T1xb>>", 12, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.markup) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        MfsTreePtr tree = parseOrNull(widen(c.markup));
        std::int32_t position = -1;
        ASSERT_TRUE(mfsCaretFromPoint(
            tree.get(), context,
            Point16{static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y)}, &position));
        EXPECT_EQ(position, c.position);
    }
}

class MfsRangeTest : public MfsLayoutTest {
  protected:
    void SetUp() override {
        MfsLayoutTest::SetUp();
        plain.style = MfsTextStyle{};
    }
    DrawContext plain;  // no style of its own, so removed parts carry none
};

TEST_F(MfsRangeTest, CutsAcrossEveryKindOfBoundary) {
    struct Case {
        const char* markup;
        std::int32_t start;
        std::int32_t end;
        const char* remaining;
        const char* removed;
    } cases[] = {
        {"<T5xabcde>", 1, 3, "<T3xade>", "<T2xbc>"},
        {"<T5xabcde>", 0, 5, "<0>", "<T5xabcde>"},
        // A whole fraction, one slot of it, and across its rule.
        {"<H<T1xa></<T1xb><T1xc>><T1xd>>", 1, 6, "<T2xad>", "</<T1xb><T1xc>>"},
        {"</<T2xab><T2xcd>>", 1, 2, "</<T1xb><T2xcd>>", "<T1xa>"},
        {"</<T2xab><T2xcd>>", 2, 5, "<T2xad>", "</<T1xb><T1xc>>"},
        {"</<T2xab><T2xcd>>", 3, 5, "<T3xabd>", "</<T1x?><T1xc>>"},
        // Across the step from base to script.
        {"<+<T2xab><T2xcd>>", 1, 4, "<+<T1xa><T1xd>>", "<+<T1xb><T1xc>>"},
        // From inside parentheses to after them: the pair goes with the cut.
        {"<H<T1xa><(<T2xbc>><T1xd>>", 3, 5, "<T3xabd>", "<(<T1xc>>"},
        {"<H<T1xa><(<T2xbc>><T1xd>>", 2, 3, "<H<T1xa><(<T1xc>><T1xd>>", "<T1xb>"},
        // A radical keeps its sign.
        {"<R<T2xab>>", 0, 2, "<R<T1xb>>", "<T1xa>"},
        // Across a line break: the lines join.
        {"<VL<T2xab><T2xcd>>", 1, 4, "<T2xad>", "<VL<T1xb><T1xc>>"},
        {"<VL<T2xab><T2xcd><T2xef>>", 1, 7, "<T2xaf>", "<VL<T1xb><T2xcd><T1xe>>"},
        // Styles go with the removed part.
        {"<H<T1xa><SW2<T3xbcd>>>", 2, 4, "<H<T1xa><SW2<T1xb>>>", "<SW2<T2xcd>>"},
        // Clamped to the tree.
        {"<T2xab>", -4, 1, "<T1xb>", "<T1xa>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.markup) + " [" + std::to_string(c.start) + ", " +
                     std::to_string(c.end) + ")");
        MfsNode* tree = parseOrNull(widen(c.markup)).release();
        MfsNode* removed = nullptr;
        ASSERT_EQ(cutMfsRange(&removed, nullptr, &tree, c.start, c.end, plain), 1);
        MfsTreePtr owned(tree);
        MfsTreePtr removedOwned(removed);
        EXPECT_EQ(writeMarkup(tree), widen(c.remaining));
        ASSERT_NE(removed, nullptr);
        EXPECT_EQ(writeMarkup(removed), widen(c.removed));
    }
}

TEST_F(MfsRangeTest, CuttingASoftBreakTakesItsMarkAndCharacter) {
    MfsNode* tree = parseOrNull(u"<VL<T2xab><T2xcd><T2xef>>").release();
    ASSERT_EQ(ensureMfsLines(&tree, 1, 1000), 1);
    MfsNode* lines = findMfsLineNode(tree);
    setLineMark(lines, 0, u' ');
    setLineMark(lines, 1, kMfsHardBreak);
    MfsNode* removed = nullptr;
    ASSERT_EQ(cutMfsRange(&removed, nullptr, &tree, 1, 4, plain), 1);
    MfsTreePtr owned(tree);
    MfsTreePtr removedOwned(removed);
    lines = findMfsLineNode(tree);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(mfsTail<MfsLinesTail>(lines)->markCount, 2);
    EXPECT_EQ(getLineMark(lines, 0), kMfsHardBreak);
    EXPECT_EQ(writeMarkup(removed), u"<VL<T2xb ><T1xc>>");
    // The removed part carries the context's style.
    MfsNode* again = nullptr;
    ASSERT_EQ(cutMfsRange(&again, nullptr, &tree, 0, 1, context), 1);
    MfsTreePtr againOwned(again);
    EXPECT_EQ(writeMarkup(again), u"<S#C<T1xa>>");
}

TEST_F(MfsRangeTest, InsertingBreakingAndFindingNodes) {
    struct Case {
        const char* markup;
        std::int32_t position;
        const char* inserted;
    } cases[] = {
        {"<T2xab>", 1, "<H<T1xa><!43><T1xb>>"},
        {"<T2xab>", 0, "<H<!43><T2xab>>"},
        {"<T2xab>", 2, "<H<T2xab><!43>>"},
        {"</<0><T1xb>>", 1, "</<!43><T1xb>>"},
        {"</<T1xa><T1xb>>", 0, "<H<!43></<T1xa><T1xb>>>"},
        {"</<T1xa><T1xb>>", 5, "<H</<T1xa><T1xb>><!43>>"},
        {"<VL<T1xa><T1xb>>", 2, "<VL<T1xa><H<!43><T1xb>>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.markup) + " at " + std::to_string(c.position));
        MfsNode* tree = parseOrNull(widen(c.markup)).release();
        MfsNode* symbol = newMfsSymbol(nullptr, 0x43);
        ASSERT_EQ(insertMfsNodeAtCaret(&tree, c.position, plain, symbol), 1);
        MfsTreePtr owned(tree);
        EXPECT_EQ(writeMarkup(tree), widen(c.inserted));
    }

    MfsNode* tree = parseOrNull(u"<H<T4xabcd></<T1xe><T1xf>>>").release();
    EXPECT_EQ(breakMfsLineAtCaret(&tree, 2, plain), 1);
    EXPECT_EQ(writeMarkup(tree), u"<VL<T2xab><H<T2xcd></<T1xe><T1xf>>>>");
    EXPECT_EQ(breakMfsLineAtCaret(&tree, 6, plain), 0);  // inside the fraction
    EXPECT_EQ(breakMfsLineAtCaret(&tree, 0, plain), 1);
    EXPECT_EQ(writeMarkup(tree), u"<VL<0><T2xab><H<T2xcd></<T1xe><T1xf>>>>");
    MfsNode* found = nullptr;
    EXPECT_EQ(mfsNodeAtCaret(&tree, 5, &found), 5);  // "cd" split after c, which ends there
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(writeMarkup(found), u"<T1xc>");
    EXPECT_EQ(mfsNodeAtCaret(&tree, 99, &found), 11);
    EXPECT_EQ(writeMarkup(found), u"</<T1xe><T1xf>>");
    freeMfsTree(tree);
}

TEST_F(MfsRangeTest, StylesOverARange) {
    MfsNode* tree = parseOrNull(u"<T7xabcdefg>").release();
    MfsTextStyle bold;
    bold.bold = 2;
    ASSERT_EQ(styleMfsRange(&tree, context, 2, 5, bold), 1);
    EXPECT_EQ(writeMarkup(tree), u"<H<T2xab><SW2<T3xcde>><T2xfg>>");
    MfsTextStyle common;
    getMfsRangeStyle(&common, tree, context, 1, 3);
    EXPECT_EQ(common.bold, 0);
    EXPECT_EQ(common.size, 12);
    getMfsRangeStyle(&common, tree, context, 2, 4);
    EXPECT_EQ(common.bold, 2);
    getMfsRangeStyle(&common, tree, context, 3, 3);
    EXPECT_EQ(common, MfsTextStyle{});
    // Bold again over the bold part changes nothing.
    ASSERT_EQ(styleMfsRange(&tree, context, 2, 5, bold), 1);
    EXPECT_EQ(writeMarkup(tree), u"<H<T2xab><SW2<T3xcde>><T2xfg>>");
    freeMfsTree(tree);

    // A colour only in part of the range is no common colour.
    MfsTreePtr coloured = parseOrNull(u"<H<SR11G1L1<T1xa>><T1xb>>");
    getMfsRangeStyle(&common, coloured.get(), context, 0, 1);
    EXPECT_EQ((std::array{common.red, common.green, common.blue}),
              (std::array<std::int16_t, 3>{17, 1, 1}));
    getMfsRangeStyle(&common, coloured.get(), context, 0, 2);
    EXPECT_EQ((std::array{common.red, common.green, common.blue}),
              (std::array<std::int16_t, 3>{0, 0, 0}));
}

TEST_F(MfsRangeTest, AlignmentUnitsAndHighlight) {
    MfsTreePtr single = parseOrNull(u"<T2xab>");
    EXPECT_EQ(setMfsRangeAlignment(kMfsAlignRight, single.get(), context, 0, 2), 0);
    MfsTreePtr lines = parseOrNull(u"<VL<T1xa><T1xb>>");
    EXPECT_EQ(setMfsRangeAlignment(kMfsAlignRight, lines.get(), context, 1, 1), 1);
    EXPECT_EQ(mfsTail<MfsLinesTail>(lines.get())->alignment, kMfsAlignRight);

    MfsTreePtr words = parseOrNull(u"<H<T7xone two><!43></<T1xa><T1xb>>>");
    struct Unit {
        std::int32_t at;
        std::int32_t start;
        std::int32_t end;
    } units[] = {{0, 0, 3}, {2, 0, 3},  {3, 3, 4},   {4, 4, 7},
                 {7, 7, 8}, {8, 8, 13}, {10, 8, 13}, {13, 8, 13}};
    for (const Unit& u : units) {
        std::int32_t start = -1;
        std::int32_t end = -1;
        mfsUnitAt(words.get(), context, u.at, &start, &end);
        EXPECT_EQ((std::pair{start, end}), (std::pair{u.start, u.end})) << u.at;
    }

    MfsTreePtr run = parseOrNull(u"<H<T5xabcde><(<T1xf>>>");
    drawMfsSelection(context, run.get(), 1, 3, true);
    drawMfsSelection(context, run.get(), 5, 7, true);
    std::vector<std::pair<int, int>> filled;
    for (const auto& d : port.drawn) {
        if (d.what == "highlight") {
            filled.emplace_back(d.x, d.y);
        }
    }
    // The covered units; the opening glyph and the content of the parentheses.
    EXPECT_EQ(filled, (std::vector<std::pair<int, int>>{{6, -9}, {30, -9}, {39, -9}}));
}

}  // namespace
}  // namespace trellion
