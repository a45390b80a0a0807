// The formatted-text editor driven by command codes and typed text on the
// made-up metrics of the layout tests (12 px: ascent 9, descent 3, advance 6),
// with a hand-moved clock and a counted beep.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fuzz/mfs_editor_steps.h"

#include "../mfs_layout_fixture.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_tree_invariants.h"
#include "support/manual_clock.h"

namespace trellion {
namespace {

using testing::MfsTreePtr;
using testing::parseOrNull;
using testing::widen;
using testing::writeMarkup;

int beeps = 0;

class MfsEditTest : public testing::MfsLayoutTest {
  protected:
    void SetUp() override {
        MfsLayoutTest::SetUp();
        beeps = 0;
        mathTextState().beep = [] { ++beeps; };
    }
    void TearDown() override {
        if (edit != nullptr) {
            freeMfsTree(endMfsEdit(edit, 0));
        }
        MfsLayoutTest::TearDown();
    }
    void open(const char16_t* markup) {
        edit = newMfsEditSession(Rect16{0, 0, 200, 40}, parseOrNull(markup).release(), plain);
        ASSERT_NE(edit, nullptr);
    }
    std::u16string markup() const { return writeMarkup(edit->tree); }
    std::pair<int, int> selection() const { return {edit->start, edit->end}; }
    void type(std::u16string_view text) {
        insertMfsText(edit, text.data(), static_cast<std::int32_t>(text.size()));
    }
    // A point `dx` right of the tree's left edge, on its baseline.
    Point16 at(int dx) const {
        return Point16{static_cast<std::int16_t>(edit->context.originX + dx),
                       edit->context.originY};
    }

    testing::ManualClock clock;
    DrawContext plain;
    MfsEditSession* edit = nullptr;
};

// One step of a script: a command code (with Shift) or typed text.
struct Step {
    int code = 0;
    bool shift = false;
    const char16_t* text = nullptr;
};
Step key(int code) {
    return {code, false, nullptr};
}
Step shifted(int code) {
    return {code, true, nullptr};
}
Step typed(const char16_t* text) {
    return {0, false, text};
}

TEST_F(MfsEditTest, CommandScripts) {
    struct Case {
        const char* name;
        const char16_t* start;
        std::vector<Step> steps;
        const char16_t* markup;
        std::pair<int, int> selection;
        int beeps = 0;
    } cases[] = {
        // Templates with an empty selection: the first slot's "?" is selected.
        {"fraction", u"<0>", {key(21)}, u"</<T1x?><T1x?>>", {1, 2}},
        {"fraction typed",
         u"<0>",
         {key(21), typed(u"a"), key(9), typed(u"b")},
         u"</<T1xa><T1xb>>",
         {4, 4}},
        {"brackets", u"<0>", {key(22)}, u"<[<T1x?>>", {1, 2}},
        {"parentheses", u"<0>", {key(23)}, u"<(<T1x?>>", {1, 2}},
        {"braces", u"<0>", {key(24)}, u"<{<T1x?>>", {1, 2}},
        {"superscript", u"<0>", {key(25)}, u"<+<T1x?><T1x?>>", {0, 1}},
        {"radical", u"<0>", {key(26)}, u"<R<T1x?>>", {1, 2}},
        {"bars", u"<0>", {key(27)}, u"<|<T1x?>>", {1, 2}},
        {"subscript", u"<0>", {key(28)}, u"<-<T1x?><T1x?>>", {0, 1}},
        // A script after a character takes it as its base and typing goes on
        // in the script: "x", superscript, "2" is x squared. After a space
        // there is no base and the base's "?" is selected.
        {"superscript after text", u"<T1xx>", {key(12), key(25), typed(u"2")}, u"<+<T1xx><T1x2>>", {3, 3}},
        {"subscript after a word's last letter",
         u"<T2xab>",
         {key(12), key(28), typed(u"1")},
         u"<H<T1xa><-<T1xb><T1x1>>>",
         {4, 4}},
        {"superscript after a space", u"<T2xa >", {key(12), key(25)}, u"<H<T2xa ><+<T1x?><T1x?>>>", {2, 3}},
        {"superscript after parentheses",
         u"<(<T1xa>>",
         {key(12), key(25), typed(u"2")},
         u"<+<(<T1xa>><T1x2>>",
         {5, 5}},
        // With a selection: it goes into the first slot and the second slot's
        // "?" is selected; brackets keep the moved selection selected.
        {"fraction over a selection", u"<T2xab>", {key(10), key(21)}, u"</<T2xab><T1x?>>", {4, 5}},
        {"superscript over a selection",
         u"<T1xx>",
         {key(10), key(25), typed(u"2")},
         u"<+<T1xx><T1x2>>",
         {3, 3}},
        {"parentheses over a selection", u"<T2xab>", {key(10), key(23)}, u"<(<T2xab>>", {1, 3}},
        {"radical over lines", u"<VL<T1xa><T1xb>>", {key(10), key(26)}, u"<R<T2xab>>", {1, 3}},
        {"fraction over styled lines: the denominator takes their style",
         u"<SW2<VL<T'ab'><T'cd'>>>",
         {key(10), key(21)},
         u"<SW2</<T4xabcd><T1x?>>>",
         {6, 7}},
        // A selection after a character becomes the script over it; the
        // caret stands after the script.
        {"superscript over a line break",
         u"<VL<T'ab'><T'cd'>>",
         {key(3), shifted(3), shifted(3), shifted(3), key(25)},
         u"<H<+<T1xa><T2xbc>><T1xd>>",
         {5, 5}},
        // Nothing before it: the selection is the base, the script to be typed.
        {"superscript over a selection at the start",
         u"<T2xab>",
         {shifted(3), key(25)},
         u"<H<+<T1xa><T1x?>><T1xb>>",
         {2, 3}},
        // Enter deletes a selection and breaks the line, the caret one on.
        {"enter over a selection",
         u"<T4xabcd>",
         {key(3), shifted(3), shifted(3), key(8)},
         u"<VL<T1xa><T1xd>>",
         {2, 2}},
        {"enter in a fraction beeps",
         u"</<T1xa><T1xb>>",
         {key(3), key(3), key(8)},
         u"</<T1xa><T1xb>>",
         {2, 2},
         1},
        {"typed line ends",
         u"<0>",
         {typed(u"a\r\nb\n\rc\rd\ne")},
         u"<VL<T1xa><T1xb><T1xc><T1xd><T1xe>>",
         {9, 9}},
        {"a line end in a fraction types a space",
         u"</<T1xa><T1xb>>",
         {key(3), key(3), typed(u"\n")},
         u"</<T2xa ><T1xb>>",
         {3, 3}},
        // An arrow that brings the caret to an empty box from outside selects
        // its "?", so typing fills it; the next arrows leave the box.
        {"right into an empty box selects it", u"</<T1x1><T1x?>>", {key(3), key(3), key(3)}, u"</<T1x1><T1x?>>", {3, 4}},
        {"typing fills the box and right leaves it",
         u"</<T1x1><T1x?>>",
         {key(3), key(3), key(3), typed(u"2"), key(3)},
         u"</<T1x1><T1x2>>",
         {5, 5}},
        {"right from a selected box goes past it",
         u"</<T1x1><T1x?>>",
         {key(3), key(3), key(3), key(3), key(3)},
         u"</<T1x1><T1x?>>",
         {5, 5}},
        // Tab selects the next "?", wrapping round; with Shift the previous.
        {"tab", u"<H</<T1x?><T1x?>><T1xa>>", {key(9)}, u"<H</<T1x?><T1x?>><T1xa>>", {1, 2}},
        {"tab twice",
         u"<H</<T1x?><T1x?>><T1xa>>",
         {key(9), key(9)},
         u"<H</<T1x?><T1x?>><T1xa>>",
         {3, 4}},
        {"tab wraps",
         u"<H</<T1x?><T1x?>><T1xa>>",
         {key(9), key(9), key(9)},
         u"<H</<T1x?><T1x?>><T1xa>>",
         {1, 2}},
        {"shift tab wraps back",
         u"<H</<T1x?><T1x?>><T1xa>>",
         {key(9), shifted(9)},
         u"<H</<T1x?><T1x?>><T1xa>>",
         {3, 4}},
        // Words: a space is a unit of its own.
        {"next word", u"<T7xone two>", {key(17)}, u"<T7xone two>", {3, 3}},
        {"next words", u"<T7xone two>", {key(17), key(17), key(17)}, u"<T7xone two>", {7, 7}},
        {"previous words", u"<T7xone two>", {key(12), key(18), key(18)}, u"<T7xone two>", {3, 3}},
        {"word with shift", u"<T7xone two>", {shifted(17)}, u"<T7xone two>", {0, 3}},
        // Vertical moves keep their x.
        {"up",
         u"<VL<T3xabc><T3xdef>>",
         {key(12), key(2), key(2), key(4)},
         u"<VL<T3xabc><T3xdef>>",
         {1, 1}},
        {"up and down",
         u"<VL<T3xabc><T3xdef>>",
         {key(12), key(2), key(2), key(4), key(5)},
         u"<VL<T3xabc><T3xdef>>",
         {5, 5}},
        {"down at the bottom goes to the end",
         u"<VL<T3xabc><T3xdef>>",
         {key(3), key(5), key(5)},
         u"<VL<T3xabc><T3xdef>>",
         {7, 7}},
        {"up at the top goes to the start",
         u"<VL<T3xabc><T3xdef>>",
         {key(3), key(4)},
         u"<VL<T3xabc><T3xdef>>",
         {0, 0}},
        {"up with shift",
         u"<VL<T3xabc><T3xdef>>",
         {key(12), shifted(4)},
         u"<VL<T3xabc><T3xdef>>",
         {3, 7}},
        // Home and End, sideways moves and collapsing.
        {"shift end then shift home",
         u"<T4xabcd>",
         {key(3), key(3), shifted(12), shifted(11)},
         u"<T4xabcd>",
         {0, 2}},
        {"left collapses", u"<T3xabc>", {key(10), key(2)}, u"<T3xabc>", {0, 0}},
        {"right collapses", u"<T3xabc>", {key(10), key(3)}, u"<T3xabc>", {3, 3}},
        {"shift left past the anchor",
         u"<T3xabc>",
         {key(3), shifted(3), shifted(2), shifted(2)},
         u"<T3xabc>",
         {0, 1}},
        {"left at the start", u"<T3xabc>", {key(2)}, u"<T3xabc>", {0, 0}},
        // Deleting.
        {"backspace", u"<T3xabc>", {key(12), key(6)}, u"<T2xab>", {2, 2}},
        {"delete", u"<T3xabc>", {key(7)}, u"<T2xbc>", {0, 0}},
        {"backspace at the start", u"<T3xabc>", {key(6)}, u"<T3xabc>", {0, 0}},
        {"delete at the end", u"<T3xabc>", {key(12), key(7)}, u"<T3xabc>", {3, 3}},
        {"backspace joins lines",
         u"<VL<T1xa><T1xb>>",
         {key(12), key(2), key(6)},
         u"<T2xab>",
         {1, 1}},
        {"backspace out of parentheses", u"<(<T1xa>>", {key(3), key(6)}, u"<T1xa>", {0, 0}},
        // A root emptied by Backspace goes with the next Backspace or Delete.
        {"backspace takes an empty root away", u"<0>", {key(26), typed(u"x"), key(6), key(6)}, u"<0>",
         {0, 0}},
        {"delete takes an empty root away", u"<0>", {key(26), typed(u"x"), key(6), key(7)}, u"<0>",
         {0, 0}},
        {"backspace takes an empty root after text away",
         u"<T1xa>",
         {key(12), key(26), typed(u"x"), key(6), key(6)},
         u"<T1xa>",
         {1, 1}},
        {"typing replaces a selection",
         u"<T3xabc>",
         {key(3), shifted(3), typed(u"xy")},
         u"<T4xaxyc>",
         {3, 3}},
        // Symbols and alignment.
        {"symbol", u"<T2xab>", {key(3), key(0x800 | 0x70)}, u"<H<T1xa><!70><T1xb>>", {2, 2}},
        {"align without lines beeps", u"<T2xab>", {key(14)}, u"<T2xab>", {0, 0}, 1},
        {"align right", u"<VL<T1xa><T1xb>>", {key(14)}, u"<VR<T1xa><T1xb>>", {0, 0}},
        {"align centre", u"<VL<T1xa><T1xb>>", {key(16)}, u"<VC<T1xa><T1xb>>", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.start);
        beeps = 0;
        for (const Step& step : c.steps) {
            if (step.text != nullptr) {
                type(step.text);
            } else {
                mfsEditKey(edit, step.code, step.shift);
            }
            EXPECT_EQ(findMfsTreeFault(edit->tree), "") << "after " << step.code;
        }
        EXPECT_EQ(markup(), c.markup);
        EXPECT_EQ(selection(), c.selection);
        EXPECT_EQ(beeps, c.beeps);
        freeMfsTree(endMfsEdit(edit, 0));
        edit = nullptr;
    }
}

// A caption's text takes its face, size, weight and colour from the caption:
// what a template raises out of the text (the 2 of x2 made the exponent)
// holds no copy of them, so that it follows a later change of the caption's
// style as the rest does. A style of its own stays.
TEST_F(MfsEditTest, RaisedTextKeepsNoCopyOfTheCaptionsStyle) {
    struct Case {
        const char* name;
        const char16_t* start;
        std::vector<Step> steps;
        const char16_t* markup;
    } cases[] = {
        {"superscript over the 2 of x2",
         u"<T2xx2>",
         {key(12), shifted(2), key(25)},
         u"<+<T1xx><T1x2>>"},
        {"subscript over the 1 of a1",
         u"<T2xa1>",
         {key(12), shifted(2), key(28)},
         u"<-<T1xa><T1x1>>"},
        {"superscript over a selection at the start",
         u"<T2xab>",
         {shifted(3), key(25)},
         u"<H<+<T1xa><T1x?>><T1xb>>"},
        {"superscript typed after x",
         u"<T1xx>",
         {key(12), key(25), typed(u"2")},
         u"<+<T1xx><T1x2>>"},
        {"fraction over a selection", u"<T2xab>", {key(10), key(21)}, u"</<T2xab><T1x?>>"},
        {"typing over a selection", u"<T2xx2>", {key(12), shifted(2), typed(u"3")}, u"<T2xx3>"},
        {"a bold 2 stays bold",
         u"<H<T1xx><SW2<T1x2>>>",
         {key(12), shifted(2), key(25)},
         u"<+<T1xx><SW2<T1x2>>>"},
    };
    DrawContext caption;
    caption.style = MfsTextStyle{.font = 3,
                                 .size = 12,
                                 .bold = 1,
                                 .italic = 1,
                                 .underline = 1,
                                 .width = 1,
                                 .red = 1,
                                 .green = 1,
                                 .blue = 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit = newMfsEditSession(Rect16{0, 0, 200, 40}, parseOrNull(c.start).release(), caption);
        ASSERT_NE(edit, nullptr);
        for (const Step& step : c.steps) {
            if (step.text != nullptr) {
                type(step.text);
            } else {
                mfsEditKey(edit, step.code, step.shift);
            }
        }
        EXPECT_EQ(markup(), c.markup);
        EXPECT_EQ(findMfsTreeFault(edit->tree), "");
        freeMfsTree(endMfsEdit(edit, 0));
        edit = nullptr;
    }
    // Text copied from the caption and pasted back in: the copy's style is
    // the caption's own.
    edit = newMfsEditSession(Rect16{0, 0, 200, 40}, parseOrNull(u"<T1xx>").release(), caption);
    ASSERT_NE(edit, nullptr);
    mfsEditKey(edit, kMfsKeyEnd, false);
    const char copied[] = "<SP3#CW1S1U1T1R1G1L1<+<T'y'><T'2'>>>";
    EXPECT_EQ(pasteIntoMfsEdit(copied, edit, sizeof copied - 1, true), 1);
    EXPECT_EQ(markup(), u"<H<T1xx><+<T1xy><T1x2>>>");
}

TEST_F(MfsEditTest, PendingStyleGoesOntoTheNextTypedText) {
    open(u"<T2xab>");
    mfsEditKey(edit, kMfsKeyEnd, false);
    MfsTextStyle bold;
    bold.bold = 2;
    applyMfsEditStyle(bold, edit);
    EXPECT_EQ(markup(), u"<T2xab>");
    EXPECT_EQ(edit->currentStyle.bold, 2);
    type(u"cd");
    EXPECT_EQ(markup(), u"<H<T2xab><SW2<T2xcd>>>");
    // Over a selection the style goes on at once.
    mfsEditKey(edit, kMfsKeyHome, false);
    mfsEditKey(edit, kMfsKeyRight, true);
    applyMfsEditStyle(bold, edit);
    EXPECT_EQ(markup(), u"<H<SW2<T1xa>><T1xb><SW2<T2xcd>>>");
    EXPECT_EQ(edit->currentStyle.bold, 2);
}

TEST_F(MfsEditTest, UndoStepsAndRedo) {
    open(u"<0>");
    EXPECT_FALSE(canSwapMfsEditSnapshot(edit, 0));
    type(u"a");
    type(u"b");
    type(u"c");
    EXPECT_TRUE(canSwapMfsEditSnapshot(edit, 0));
    swapMfsEditSnapshot(edit, 1);
    EXPECT_EQ(markup(), u"<0>");
    EXPECT_EQ(selection(), (std::pair{0, 0}));
    EXPECT_FALSE(canSwapMfsEditSnapshot(edit, 0));
    EXPECT_TRUE(canSwapMfsEditSnapshot(edit, 1));
    swapMfsEditSnapshot(edit, 0);
    EXPECT_EQ(markup(), u"<T3xabc>");
    EXPECT_EQ(selection(), (std::pair{3, 3}));
    EXPECT_TRUE(canSwapMfsEditSnapshot(edit, 0));
    swapMfsEditSnapshot(edit, 1);
    EXPECT_EQ(markup(), u"<0>");

    // A caret move between typed characters starts a new step.
    freeMfsTree(endMfsEdit(edit, 0));
    open(u"<0>");
    type(u"a");
    type(u"b");
    mfsEditKey(edit, kMfsKeyLeft, false);
    mfsEditKey(edit, kMfsKeyRight, false);
    type(u"c");
    swapMfsEditSnapshot(edit, 1);
    EXPECT_EQ(markup(), u"<T2xab>");
    // A change after an undo replaces the redo state.
    type(u"x");
    EXPECT_FALSE(canSwapMfsEditSnapshot(edit, 1));
    swapMfsEditSnapshot(edit, 1);
    EXPECT_EQ(markup(), u"<T2xab>");
}

std::string bytesOf(const MfsClipText& text) {
    return std::string(text.bytes, text.length);
}

TEST_F(MfsEditTest, ClipboardTextsAreExactBytes) {
    open(u"<H<T2xab></<T1xc><!70>>>");
    MfsClipTexts texts;
    EXPECT_EQ(copyMfsSelection(&texts, edit), 0);  // nothing selected
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(cutMfsSelection(&texts, edit), 0);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(markup(), u"<H<T2xab></<T1xc><!70>>>");

    mfsEditKey(edit, kMfsKeySelectAll, false);
    ASSERT_EQ(copyMfsSelection(&texts, edit), 1);
    EXPECT_EQ(bytesOf(texts.markup), std::string("<H<T'ab'></<T'c'><!70>>>\0", 25));
    EXPECT_EQ(bytesOf(texts.plain), std::string("ab(c/\xCF\x80)\0", 9));
    EXPECT_EQ(bytesOf(texts.asciiPlain), std::string("ab(c/pi)\0", 9));
    freeMfsClipTexts(&texts);

    // Cut takes the part out; a run with a quote is quoted the other way.
    freeMfsTree(endMfsEdit(edit, 0));
    open(u"<T5xit's >");
    mfsEditKey(edit, kMfsKeyRight, false);
    mfsEditKey(edit, kMfsKeyEnd, true);
    ASSERT_EQ(cutMfsSelection(&texts, edit), 1);
    EXPECT_EQ(bytesOf(texts.markup), std::string("<T\"t's \">\0", 10));
    EXPECT_EQ(markup(), u"<T1xi>");
    EXPECT_EQ(selection(), (std::pair{1, 1}));
    freeMfsClipTexts(&texts);

    // A refusing copy filter beeps.
    edit->callbacks.copyFilter = [](MfsEditSession*, MfsNode**) { return 0; };
    mfsEditKey(edit, kMfsKeySelectAll, false);
    EXPECT_EQ(copyMfsSelection(&texts, edit), 0);
    EXPECT_EQ(beeps, 2);
}

TEST_F(MfsEditTest, PastingMarkupAndPlainText) {
    open(u"<0>");
    // UTF-8 markup, exactly as long as it is: no terminator.
    const std::string utf8 = "<T'\xC3\xA9'>";
    std::vector<char> exact(utf8.begin(), utf8.end());
    EXPECT_EQ(pasteIntoMfsEdit(exact.data(), edit, exact.size(), true), 1);
    EXPECT_EQ(markup(), u"<T1x\u00e9>");
    // Runs that are no UTF-8 are read in the code page standing for the
    // system's.
    const std::string local = "<T'\xE8'>";
    exact.assign(local.begin(), local.end());
    EXPECT_EQ(pasteIntoMfsEdit(exact.data(), edit, exact.size(), true), 1);
    EXPECT_EQ(markup(), u"<T2x\u00e9\u00e8>");
    // The length ends the data; a zero byte ends it earlier.
    EXPECT_EQ(pasteIntoMfsEdit("<T'x'>junk", edit, 6, true), 1);
    EXPECT_EQ(pasteIntoMfsEdit("<T'y'>\0<", edit, 8, true), 1);
    EXPECT_EQ(markup(), u"<T4x\u00e9\u00e8xy>");
    EXPECT_EQ(beeps, 0);
    // Broken markup inserts nothing and beeps.
    EXPECT_EQ(pasteIntoMfsEdit("<T'x'", edit, 5, true), 0);
    EXPECT_EQ(beeps, 1);
    // Plain text is typed; each kind of line end ends one line.
    freeMfsTree(endMfsEdit(edit, 0));
    open(u"<0>");
    const char text[] = "a\r\nb\n\rc\rd\ne";
    EXPECT_EQ(pasteIntoMfsEdit(text, edit, sizeof text - 1, false), 1);
    EXPECT_EQ(markup(), u"<VL<T1xa><T1xb><T1xc><T1xd><T1xe>>");
    // A paste filter may refuse.
    edit->callbacks.pasteFilter = [](MfsEditSession*, MfsNode**) { return 0; };
    EXPECT_EQ(pasteIntoMfsEdit("<T'z'>", edit, 6, true), 0);
    EXPECT_EQ(beeps, 2);
}

// Lines pasted into a fixed slot become one row; a soft break gives its
// character back.
TEST_F(MfsEditTest, LinesPastedIntoASlotBecomeOneRow) {
    struct Case {
        const char16_t* start;
        std::pair<int, int> slot;
        const char* pasted;
        const char16_t* markup;
    } cases[] = {
        {u"</<T1x?><T1x?>>", {1, 2}, "<VL<T'ab'><T'cd'>>", u"</<T4xabcd><T1x?>>"},
        {u"</<T1x?><T1x?>>", {3, 4}, "<VL<T'ab'><T'cd'>>", u"</<T1x?><T4xabcd>>"},
        {u"<R<T1x?>>", {1, 2}, "<VL<T'ab'><T'cd'>>", u"<R<T4xabcd>>"},
        {u"<+<T1xx><T1x?>>", {2, 3}, "<SW2<VL<T'ab'><T'cd'>>>", u"<+<T1xx><SW2<T4xabcd>>>"},
        {u"</<T1x?><T1x?>>", {1, 2}, "<VL<T'ab'><T'cd'><F19xxC8x20x8x>>", u"</<T5xab cd><T1x?>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        open(c.start);
        setMfsSelection(c.slot.first, edit, c.slot.second);
        const std::string pasted(c.pasted);
        std::vector<char> exact(pasted.begin(), pasted.end());
        EXPECT_EQ(pasteIntoMfsEdit(exact.data(), edit, exact.size(), true), 1);
        EXPECT_EQ(markup(), c.markup);
        EXPECT_EQ(findMfsTreeFault(edit->tree), "");
        freeMfsTree(endMfsEdit(edit, 0));
        edit = nullptr;
    }
}

// The editor fuzz target's steps, replayed from random bytes with a fixed
// seed: every step keeps the tree's invariants.
TEST_F(MfsEditTest, RandomStepsKeepTheTreeSound) {
    std::mt19937 random(45);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(1, 240);
    for (int run = 0; run < 300; ++run) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length(random)));
        for (std::uint8_t& b : bytes) {
            b = static_cast<std::uint8_t>(byte(random));
        }
        const std::string fault = editor_steps::runEditorSteps(bytes.data(), bytes.size());
        ASSERT_EQ(fault, "") << "run " << run;
    }
}

// The fuzz target runs with no drawing port: opening a session collects the
// caret's style, which must not reach for one (this input once crashed there).
TEST_F(MfsEditTest, StepsRunWithoutADrawingPort) {
    DrawPortServices* port = drawPortServices();
    setDrawPortServices(nullptr);
    const std::uint8_t bytes[] = {0x1e, 0x0a, 0x0a};
    const std::string fault = editor_steps::runEditorSteps(bytes, sizeof bytes);
    setDrawPortServices(port);
    EXPECT_EQ(fault, "");
}

TEST_F(MfsEditTest, TreesFromPlainText) {
    struct Case {
        std::string bytes;
        const char16_t* markup;
    } cases[] = {
        {"abc", u"<T3xabc>"},
        {"", u"<0>"},
        {"a\r\nb\n\rc\rd\ne", u"<VL<T1xa><T1xb><T1xc><T1xd><T1xe>>"},
        {"a\n\nb", u"<VL<T1xa><0><T1xb>>"},
        {"a\n", u"<T1xa>"},
        {"caf\xE9", u"<T4xcaf\u00e9>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::vector<char> exact(c.bytes.begin(), c.bytes.end());
        MfsTreePtr tree(mfsFromPlainText(exact.data(), exact.size(), 3));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(writeMarkup(tree.get()), c.markup);
    }
}

int xorLines(const testing::FakeMetricsPort& port) {
    int count = 0;
    for (const auto& drawn : port.drawn) {
        count += drawn.what == "xor" ? 1 : 0;
    }
    return count;
}

TEST_F(MfsEditTest, TheCaretBlinksOnlyWithoutASelection) {
    open(u"<T3xabc>");
    EXPECT_EQ(edit->caretVisible, 1);
    EXPECT_EQ(xorLines(port), 1);
    clock.advance(499);
    blinkMfsCaret(edit);
    EXPECT_EQ(xorLines(port), 1);
    clock.advance(1);
    blinkMfsCaret(edit);
    EXPECT_EQ(edit->caretVisible, 0);
    EXPECT_EQ(xorLines(port), 2);  // drawn again, which takes it away
    clock.advance(500);
    blinkMfsCaret(edit);
    EXPECT_EQ(edit->caretVisible, 1);
    // A selection hides the caret and stops the blinking.
    mfsEditKey(edit, kMfsKeySelectAll, false);
    EXPECT_EQ(edit->caretVisible, 0);
    const int drawn = xorLines(port);
    clock.advance(2000);
    blinkMfsCaret(edit);
    EXPECT_EQ(xorLines(port), drawn);
}

TEST_F(MfsEditTest, ClicksDragsAndDoubleClicks) {
    open(u"<T7xone two>");
    // A click puts the caret at the nearest boundary.
    attachMfsEditOwner(edit, at(8), false, nullptr, 0, nullptr);
    EXPECT_EQ(selection(), (std::pair{1, 1}));
    // Moves in the click phase do nothing; after 250 ms they drag.
    clock.advance(100);
    moveMfsPointer(edit, at(40));
    EXPECT_EQ(selection(), (std::pair{1, 1}));
    clock.advance(150);
    moveMfsPointer(edit, at(40));
    EXPECT_EQ(selection(), (std::pair{1, 7}));
    moveMfsPointer(edit, at(0));
    EXPECT_EQ(selection(), (std::pair{0, 1}));
    releaseMfsPointer(edit, at(0));

    // A click, then a second one 300 ms later 3 px away, selects the word.
    clock.advance(1000);
    attachMfsEditOwner(edit, at(26), false, nullptr, 0, nullptr);
    clock.advance(50);
    releaseMfsPointer(edit, at(26));
    EXPECT_EQ(selection(), (std::pair{4, 4}));
    clock.advance(250);
    attachMfsEditOwner(edit, at(29), false, nullptr, 0, nullptr);
    EXPECT_EQ(selection(), (std::pair{4, 7}));
    // Dragging in word mode extends by words.
    clock.advance(300);
    moveMfsPointer(edit, at(2));
    EXPECT_EQ(selection(), (std::pair{0, 7}));
    releaseMfsPointer(edit, at(2));

    // Too late, or too far, is a plain click.
    mfsEditKey(edit, kMfsKeyHome, false);
    clock.advance(1000);
    attachMfsEditOwner(edit, at(26), false, nullptr, 0, nullptr);
    releaseMfsPointer(edit, at(26));
    clock.advance(501);
    attachMfsEditOwner(edit, at(26), false, nullptr, 0, nullptr);
    EXPECT_EQ(selection(), (std::pair{4, 4}));
    releaseMfsPointer(edit, at(26));
    clock.advance(100);
    attachMfsEditOwner(edit, at(31), false, nullptr, 0, nullptr);
    EXPECT_EQ(selection(), (std::pair{5, 5}));
    releaseMfsPointer(edit, at(31));
    // Shift extends from the fixed end.
    clock.advance(1000);
    attachMfsEditOwner(edit, at(40), true, nullptr, 0, nullptr);
    EXPECT_EQ(selection(), (std::pair{5, 7}));
}

TEST_F(MfsEditTest, DraggingTheRightEdgeSetsTheWrapWidth) {
    open(u"<T8xaa bb cc>");
    edit->rect.right = static_cast<std::int16_t>(edit->rect.left + edit->tree->width);
    MfsPointerTracker* tracker = nullptr;
    ASSERT_EQ(attachMfsClickOwner(&tracker, edit, Point16{edit->rect.right, 5}), 1);
    EXPECT_EQ(tracker->wrapWidth, 48);
    EXPECT_EQ(edit->caretVisible, 0);
    moveMfsPointer(edit, Point16{40, 5});
    int count = 0;
    int alignment = 0;
    std::int32_t wrap = 0;
    placeMfsEditTree(edit);
    getMfsLinesInfo(edit->tree, &count, &alignment, &wrap);
    EXPECT_EQ(wrap, 40);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(edit->rect.right, 40);
    moveMfsPointer(edit, Point16{-5, 5});  // not positive: stays
    getMfsLinesInfo(edit->tree, &count, &alignment, &wrap);
    EXPECT_EQ(wrap, 40);
    releaseMfsPointer(edit, Point16{-5, 5});
    EXPECT_EQ(edit->caretVisible, 1);
}

TEST_F(MfsEditTest, ScrollingSuspendedSnapshotsAndInactivity) {
    open(u"<T5xabcde>");
    mfsEditKey(edit, kMfsKeyEnd, false);  // the caret line at x 29, from y 0 to 12
    Point16 shift;
    EXPECT_FALSE(mfsCaretScrollDelta(edit, Rect16{0, -10, 100, 40}, &shift));
    EXPECT_TRUE(mfsCaretScrollDelta(edit, Rect16{0, -10, 30, 40}, &shift));
    EXPECT_EQ(shift, (Point16{9, 0}));
    EXPECT_TRUE(mfsCaretScrollDelta(edit, Rect16{35, 5, 100, 40}, &shift));
    EXPECT_EQ(shift, (Point16{-16, -15}));

    // While snapshots are suspended, changes join the step before.
    type(u"f");
    suspendMfsEditSnapshots(edit, true);
    mfsEditKey(edit, kMfsKeyLeft, false);
    type(u"g");
    suspendMfsEditSnapshots(edit, false);
    swapMfsEditSnapshot(edit, 1);
    EXPECT_EQ(markup(), u"<T5xabcde>");

    // An inactive edit shows no caret and does not blink.
    setMfsEditInactive(edit, true);
    EXPECT_EQ(edit->caretVisible, 0);
    clock.advance(1000);
    blinkMfsCaret(edit);
    EXPECT_EQ(edit->caretVisible, 0);
    setMfsEditInactive(edit, false);
    EXPECT_EQ(edit->caretVisible, 1);
}

}  // namespace
}  // namespace trellion
