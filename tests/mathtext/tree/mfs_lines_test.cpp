// Lines and wrapping, normalising rules, templates and the export copy.
#include <gtest/gtest.h>

#include "../mfs_layout_fixture.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_export_copy.h"
#include "mathtext/tree/mfs_kind_table.h"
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

// The characters of every text run under the node, in order.
std::u16string textOf(const MfsNode* node) {
    // Runs give their characters by pointer and length. Other kinds give only what their children
    // hold, so an empty slot or a symbol adds nothing.
    if (node->kind == kMfsText) {
        std::int32_t length = 0;
        const char16_t* text = getMfsText(node, &length);
        return std::u16string(text, static_cast<std::size_t>(length));
    }
    std::u16string out;
    for (const MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        out += textOf(child);
    }
    return out;
}

// What a lines node looks like after wrapping. marks[i] belongs to the break after lines[i]: 32
// where a space was taken out to break there, 0 after the last line.
struct Wrapped {
    std::vector<std::u16string> lines;
    std::vector<int> marks;
    friend bool operator==(const Wrapped&, const Wrapped&) = default;
};

// Lets a failed comparison print readable lines, for example [aa bb|32][cc dd|0]. A line without a
// mark shows -1 instead of reading past the end of the marks.
std::ostream& operator<<(std::ostream& out, const Wrapped& wrapped) {
    for (std::size_t i = 0; i < wrapped.lines.size(); ++i) {
        out << "[" << testing::narrow(wrapped.lines[i]) << "|"
            << (i < wrapped.marks.size() ? wrapped.marks[i] : -1) << "]";
    }
    return out;
}

// Marks are looked up by the line's position from 0, so the index has to advance in step with the
// siblings.
Wrapped wrappedOf(MfsNode* lines) {
    Wrapped wrapped;
    int index = 0;
    for (const MfsNode* line = lines->firstChild; line != nullptr; line = line->nextSibling) {
        wrapped.lines.push_back(textOf(line));
        wrapped.marks.push_back(getLineMark(lines, index++));
    }
    return wrapped;
}

// Holds one tree in a bare root pointer, because the calls under test take its address or give
// back another node in its place. Whatever root points to at the end is freed in TearDown, so a
// test that swaps the tree must store the new one there.
class MfsLinesTest : public MfsLayoutTest {
  protected:
    // Starts with all the text in a single line. Call it once in a test: it overwrites root
    // without freeing the tree before it.
    MfsNode* paragraph(std::u16string_view text) {
        root = newMfsNode(kMfsLines, nullptr, 0);
        newMfsText(root, text.data(), static_cast<std::int32_t>(text.size()));
        return root;
    }
    void TearDown() override {
        // Root is still null in a test that made no paragraph.
        freeMfsTree(root);
        MfsLayoutTest::TearDown();
    }
    Wrapped wrapTo(int grow, std::int32_t width) {
        // Breaking the lines comes first and the layout second, as the layout places the lines
        // that this call leaves behind.
        EXPECT_EQ(ensureMfsLines(&root, grow, width), 1);
        layoutMfsTree(context, root);
        return wrappedOf(root);
    }
    MfsNode* root = nullptr;
};

TEST_F(MfsLinesTest, LinesStackAndAlign) {
    MfsTreePtr tree = parseOrNull(u"<VC<T4xabcd><S#14<T2xab>><T3xabc>>");
    layoutMfsTree(context, tree.get());
    // 9 + 3, then 16 + 5, then 9 + 3.
    EXPECT_EQ(tree->ascent, 9);
    // The first baseline is the baseline of the whole, so all that lies below it counts as
    // descent: 36 here.
    EXPECT_EQ(tree->descent, 3 + 16 + 5 + 9 + 3);
    // The characters of the three lines, and one more stop for each of the two breaks.
    EXPECT_EQ(tree->caretStops, 4 + 2 + 3 + 2);
    const MfsNode* second = tree->firstChild->nextSibling;
    EXPECT_EQ(second->offsetX, 2);  // (24 - 20) / 2
    // From the first baseline down over its line's descent, then over the ascent of the second
    // line.
    EXPECT_EQ(second->offsetY, 3 + 16);
}

TEST_F(MfsLinesTest, WrappingBreaksAtSpacesAndJoinsWhenThereIsRoom) {
    // The whole text is 66 wide and "aa bb" 30. At 40 or 34 a third word would make 48 and does
    // not fit, while 100 holds everything on one line again.
    paragraph(u"aa bb cc dd");  // 6 px a character
    struct Step {
        int grow;
        std::int32_t width;
        Wrapped wrapped;
        std::int32_t wrapWidthAfter;
    } steps[] = {
        {1, 40, {{u"aa bb", u"cc dd"}, {32, 0}}, 40},
        {1, 20, {{u"aa", u"bb", u"cc", u"dd"}, {32, 32, 32, 0}}, 20},
        {1, 34, {{u"aa bb", u"cc dd"}, {32, 0}}, 34},
        {1, 100, {{u"aa bb cc dd"}, {0}}, 100},
        {1, 40, {{u"aa bb", u"cc dd"}, {32, 0}}, 40},
        {1, -1, {{u"aa bb", u"cc dd"}, {32, 0}}, 31},
    };
    // The steps share one tree and their order matters: each starts from the lines the step before
    // left. The last one gives -1 for the width, which keeps the breaks made at 40 and sets the
    // width to the widest line plus one, 30 + 1.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.width);
        EXPECT_EQ(wrapTo(step.grow, step.width), step.wrapped);
        EXPECT_EQ(mfsTail<MfsLinesTail>(root)->wrapWidth, step.wrapWidthAfter);
    }
}

TEST_F(MfsLinesTest, ALineWithoutSpacesGrowsTheWidthOrStays) {
    paragraph(u"abcdefgh");
    // The word is 48 wide and has no space to break at. Without growing it simply sticks out of
    // the 20 px. With growing, the width below becomes 48 + 1.
    EXPECT_EQ(wrapTo(0, 20), (Wrapped{{u"abcdefgh"}, {0}}));
    EXPECT_EQ(mfsTail<MfsLinesTail>(root)->wrapWidth, 20);
    EXPECT_EQ(wrapTo(1, 20), (Wrapped{{u"abcdefgh"}, {0}}));
    EXPECT_EQ(mfsTail<MfsLinesTail>(root)->wrapWidth, 49);
}

TEST_F(MfsLinesTest, RefittingKeepsTheTextInPlace) {
    paragraph(u"aa bb cc dd");
    wrapTo(1, 100);
    MfsNode* lines = root;
    mfsTail<MfsLinesTail>(lines)->alignment = kMfsAlignCentre;
    // The text is 66 wide, so the width shrinks from 100 to 67. A centred text would jump left by
    // half the difference, and the call answers that shift, 33 / 2 = 16, for the caller to make
    // good.
    EXPECT_EQ(refitMfsWrapWidth(&root, context, false), (100 - 67) / 2);
    EXPECT_EQ(mfsTail<MfsLinesTail>(lines)->wrapWidth, 67);
    mfsTail<MfsLinesTail>(lines)->alignment = kMfsAlignLeft;
    // Text aligned left does not move when the width changes, so the shift is 0. Passing true here
    // also drops the wrap width to 0.
    EXPECT_EQ(refitMfsWrapWidth(&root, context, true), 0);
    EXPECT_EQ(mfsTail<MfsLinesTail>(lines)->wrapWidth, 0);
}

TEST_F(MfsLinesTest, JoiningSoftBrokenLinesGivesTheSpaceBack) {
    paragraph(u"aa bb cc dd");
    wrapTo(1, 40);
    MfsNode* row = joinMfsLinesIntoRow(root);
    // Stored before the check, because a failed ASSERT leaves the test at once and TearDown must
    // then free the row, not the lines node that was joined.
    root = row;
    ASSERT_NE(row, nullptr);
    // The spaces taken out at the breaks are back. The run's length is written in hexadecimal, B
    // for 11 characters.
    EXPECT_EQ(writeMarkup(row), u"<TBxaa bb cc dd>");
}

// Joined lines that hang under a parent: the parent holds what the row was
// tidied into, in the lines node's place.
TEST_F(MfsLinesTest, JoiningLinesUnderAParentKeepsTheirText) {
    struct Case {
        const char16_t* tree;
        std::initializer_list<int> linesAt;
        const char16_t* joined;
    } cases[] = {
        {u"<SW2<VL<T'ab'><T'cd'>>>", {0}, u"<SW2<T4xabcd>>"},
        {u"</<VL<T'a'><+<T'b'><T'2'>>><T'c'>>", {0}, u"</<H<T1xa><+<T1xb><T1x2>>><T1xc>>"},
        {u"<R<VL<T'a'>>>", {0}, u"<R<T1xa>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::narrow(c.tree));
        MfsTreePtr tree = testing::parseOrNull(c.tree);
        ASSERT_NE(tree, nullptr);
        // These lines were read from markup and not broken at spaces, so "ab" and "cd" join
        // without a gap. The answer is the node that ended up in the tree: a run where the row
        // held nothing else, a row where a superscript follows the text.
        MfsNode* joined = joinMfsLinesIntoRow(testing::nodeAt(tree.get(), c.linesAt));
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(joined->parent, tree.get());
        EXPECT_EQ(writeMarkup(tree.get()), c.joined);
    }
}

TEST_F(MfsLayoutTest, TextRunsSplitAtSpaces) {
    // With 6 px a character "aa bb" is 30 wide. The last-fit mode takes the last space whose left
    // part is narrower than the width, so 31 accepts it and 30 falls back to "aa". The first-break
    // mode takes the first space at or past the width: at 13 the space after "aa", at 12, is too
    // early and the next one is used.
    struct Case {
        const char16_t* text;
        std::int32_t width;
        int mode;
        const char16_t* left;  // null: the run cannot be split
        const char16_t* right;
    } cases[] = {
        {u"aa bb cc", 31, kMfsSplitLastFit, u"<T5xaa bb>", u"<T2xcc>"},
        {u"aa bb cc", 30, kMfsSplitLastFit, u"<T2xaa>", u"<T5xbb cc>"},
        {u"aa bb cc", 13, kMfsSplitFirstBreak, u"<T5xaa bb>", u"<T2xcc>"},
        {u"aa bb cc", 10, kMfsSplitLastFit, nullptr, nullptr},
        {u" aa", 0, kMfsSplitFirstBreak, u"<0>", u"<T2xaa>"},
        {u"aa ", 40, kMfsSplitLastFit, u"<T2xaa>", u"<0>"},
        {u"aaaa", 100, kMfsSplitLastFit, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::narrow(c.text));
        const std::u16string_view text(c.text);
        MfsTreePtr run(newMfsText(nullptr, text.data(), static_cast<std::int32_t>(text.size())));
        // The first three members are the request. The call fills in the two halves and the mark.
        MfsLineSplitter splitter{&context, c.width, c.mode};
        const int split = mfsKindTable[kMfsText].splitAtWidth(run.get(), &splitter);
        // Both halves are new nodes and are taken over at once, so they are freed whatever the
        // checks find. The run that was split is still freed by its own pointer.
        MfsTreePtr left(splitter.left);
        MfsTreePtr right(splitter.right);
        EXPECT_EQ(split != 0, c.left != nullptr);
        if (split != 0) {
            EXPECT_EQ(writeMarkup(left.get()), c.left);
            EXPECT_EQ(writeMarkup(right.get()), c.right);
            // The space at the split belongs to neither half and is kept only as this mark.
            EXPECT_EQ(splitter.mark, u' ');
            for (const MfsNode* piece : {left.get(), right.get()}) {
                // A space at the very start or end leaves nothing on one side. That side becomes
                // an empty slot whose value tells it from an ordinary one.
                if (piece->kind == kMfsEmpty) {
                    EXPECT_EQ(piece->value, kMfsSplitSlotValue);
                }
            }
        }
    }
}

TEST_F(MfsLayoutTest, NormalisingKeepsTreesCanonical) {
    // Lines inside a row pull their neighbours in: a joins the first line and d the last, giving
    // "ab" and "cd". A style that both parts of a fraction share moves out around the fraction.
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"<H<T1xa>>", "<T1xa>"},
        {"<H<T1xa><T1xb>>", "<T2xab>"},
        {"<H<T1xa><0><T0x><T1xb>>", "<T2xab>"},
        {"<H<H<T1xa><T1xb>><T1xc>>", "<T3xabc>"},
        {"<+<T1xa><0>>", "<T1xa>"},
        {"<SW2<SS2<T1xa>>>", "<SW2S2<T1xa>>"},
        {"<H<SW2<T1xa>><SW2<T1xb>>>", "<SW2<T2xab>>"},
        {"</<SW2<T1xa>><SW2<T1xb>>>", "<SW2</<T1xa><T1xb>>>"},
        {"<H<T1xa><VL<T1xb><T1xc>><T1xd>>", "<VL<T2xab><T2xcd>>"},
        {"<VL<T1xa>>", "<T1xa>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // The tree is released because normalising may answer a different root, as when a row of
        // one run becomes that run. Only the answer may be used and freed afterwards.
        MfsNode* tree = parseOrNull(widen(c.before)).release();
        ASSERT_NE(tree, nullptr);
        tree = normalizeMfsTree(tree, nullptr);
        EXPECT_EQ(writeMarkup(tree), widen(c.after));
        freeMfsTree(tree);
    }
}

TEST_F(MfsLayoutTest, TheExportCopyMovesOverMarksOntoTheMarkedText) {
    MfsTreePtr tree = parseOrNull(u"<SO2<H<T1xa><!70>>>");
    // The mark around the whole row is handed down, so that each child of the row gets an O2 node
    // of its own.
    MfsTreePtr copy(copyMfsForExport(tree.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(writeMarkup(copy.get()), u"<H<O2<T1xa>><O2<!70>>>");
    MfsTreePtr styled = parseOrNull(u"<SW2O5<T1xa>>");
    MfsTreePtr styledCopy(copyMfsForExport(styled.get()));
    // Only the O part leaves the style node. The rest of the style stays where it was, outside the
    // new node.
    EXPECT_EQ(writeMarkup(styledCopy.get()), u"<SW2<O5<T1xa>>>");
}

TEST_F(MfsLayoutTest, TemplatesHoldQuestionMarks) {
    for (const int kind : {kMfsFraction, kMfsSuperscript, kMfsParens, kMfsRadical}) {
        MfsNode* first = nullptr;
        MfsNode* last = nullptr;
        MfsNode* caret = nullptr;
        // The table's entry is called without a null check, so a kind added to this list must have
        // a template maker.
        MfsTreePtr made(mfsKindTable[kind].makeTemplate(&first, &last, &caret));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->kind, kind);
        // The caret belongs in the first slot, the one to be filled in first.
        EXPECT_EQ(caret, made->firstChild);
        EXPECT_EQ(textOf(made.get()),
                  kind == kMfsFraction || kind == kMfsSuperscript ? u"??" : u"?");
    }
}

}  // namespace
}  // namespace trellion
