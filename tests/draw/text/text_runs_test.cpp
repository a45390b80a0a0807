// Text runs on real fonts: sub-runs for the characters a face lacks, the
// class word, fitting an offset, notation symbols and the italic caret.
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "draw/text/font_list.h"
#include "draw/text/math_symbol_glyphs.h"
#include "draw/port/drawing_pass/port_drawing_levels.h"
#include "draw/port/drawing_pass/port_text_style.h"
#include "draw/text/text_run_splitter.h"
#include "draw/text/text_runs.h"
#include "../draw_test_support.h"
#include "mathtext/symbols/symbol_shapes.h"
#include "support/fixed_font_source.h"

namespace trellion {
namespace {

using testing::FixedFontSource;

// Checks how a run of text is split, classified, measured, drawn and searched when its face lacks
// some of the characters. The fixture lists a face named "Lacking" that is drawn by DejaVu Sans
// but counts as having no ≤ and no π, so those two must come from the symbol face. Tests that
// measure or draw runs do so between select() and unselect(), and read pixels only after the
// surface is finished. Expected widths come from extent(), which measures a string in a single
// font without splitting it. A run's class word carries the font id in its upper 16 bits and the
// class below.
class TextRunsTest : public testing::PortOnCanvasTest {
  protected:
    // The pixel loops in the drawing test run up to this same 96, so the two must change together.
    TextRunsTest() : PortOnCanvasTest(96) {}
    void SetUp() override {
        PortOnCanvasTest::SetUp();
        source.faces = {{u"Lacking", 0, kFontTypeTrueType, u"DejaVu Sans", u"\u2264\u03C0"},
                        {u"Symbol"},
                        {u"Tahoma"}};
        startFontList(&source);
        context.port = &port;
        context.style = MfsTextStyle{1, 24, 1, 1, 1, 1, 1, 1, 1, 1, 0};
        // A font id is the list position plus one. The position is looked up by name, which works
        // only after startFontList.
        context.style.font = static_cast<std::int16_t>(findFontInList(u"Lacking") + 1);
        context.originX = 4;
        // This is the baseline: the drawing test expects no ink lower than the descent below it.
        context.originY = 40;
    }
    // Inside a text block with the style's font selected.
    void select() {
        beginTextDrawing(context);
        selectPortTextStyle(context);
    }
    // Closes the block that select() opened. A test that changes the style in between has to
    // unselect and select again, since the font is chosen from the style at the time of select().
    void unselect() { endTextDrawing(context); }
    int extent(const QString& text, const MfsTextStyle& style) {
        return textExtent(textStyleToFont(style), text);
    }

    FixedFontSource source;
    DrawContext context;
};

// One stretch of text drawn in a single font. codes has one entry per character: 0 where the
// style's own face has it, otherwise its code in the symbol face, such as 163 for ≤ and 112 for π.
struct SubRun {
    std::u16string drawn;
    bool fallback;
    std::vector<std::uint8_t> codes;
    friend bool operator==(const SubRun&, const SubRun&) = default;
};

// Walks the splitter through the whole text and records each sub-run. The loop relies on
// toggleFallbackFont to move runStart forward, and it ends when runStart reaches the length, so
// empty text gives no sub-runs.
std::vector<SubRun> subRuns(const std::u16string& text, const MfsTextStyle& style) {
    TextRunSplitter splitter;
    newTextRunSplitter(&splitter, text.data(), static_cast<int>(text.size()), QFont(), style);
    startTextRuns(&splitter);
    std::vector<SubRun> runs;
    while (splitter.runStart < splitter.length) {
        // The codes are indexed by position in the whole text, not in the sub-run: in "area π≤ 4"
        // the fallback part takes entries 5 and 6. The record must be made before the toggle moves
        // the bounds.
        runs.push_back({currentSubRun(splitter).toStdU16String(),
                        splitter.fallbackSelected,
                        {splitter.codes.begin() + splitter.runStart,
                         splitter.codes.begin() + splitter.runEnd}});
        toggleFallbackFont(&splitter);
    }
    return runs;
}

TEST_F(TextRunsTest, CharactersTheFaceLacksFormSubRunsFromTheSymbolFace) {
    EXPECT_EQ(
        subRuns(u"a\u2264b", context.style),
        (std::vector<SubRun>{{u"a", false, {0}}, {u"\u2264", true, {163}}, {u"b", false, {0}}}));
    // A fallback sub-run well after the start keeps its characters at their
    // own index, where they are drawn from.
    EXPECT_EQ(subRuns(u"area \u03C0\u2264 4", context.style),
              (std::vector<SubRun>{{u"area ", false, {0, 0, 0, 0, 0}},
                                   {u"\u03C0\u2264", true, {112, 163}},
                                   {u" 4", false, {0, 0}}}));
    // A run that begins with a lacking character starts directly in the symbol face, with no empty
    // sub-run before it.
    EXPECT_EQ(subRuns(u"\u03C0r", context.style),
              (std::vector<SubRun>{{u"\u03C0", true, {112}}, {u"r", false, {0}}}));
    EXPECT_TRUE(subRuns(u"", context.style).empty());
}

TEST_F(TextRunsTest, TheClassWordRemembersWhetherTheRunNeedsTheSymbolFace) {
    select();
    const std::u16string mixed = u"a\u2264b";
    std::uint32_t word = TextRunClass::kUnknown;
    int width = 0;
    measureTextRun(&width, 3, &word, context, mixed.data());
    // The upper half of the expected class word; font 1, for example, would give 0x10000.
    const std::uint32_t id = static_cast<std::uint32_t>(context.style.font) << 16;
    EXPECT_EQ(word, id + TextRunClass::kNeedsFallback);
    // The width is the sum over the three sub-runs, with the sign measured in the symbol font's
    // style.
    EXPECT_EQ(width, extent("a", context.style) +
                         extent(QString(QChar(0x2264)), symbolFontStyle(context.style)) +
                         extent("b", context.style));

    const std::u16string plain = u"abc";
    measureTextRun(&width, 3, &word, context, plain.data());  // the word of another run
    std::uint32_t plainWord = 5u << 16;                       // made for another font
    measureTextRun(&width, 3, &plainWord, context, plain.data());
    // A word whose font id does not match the style is replaced rather than believed: 5 in the
    // upper half becomes this font's id, with the class for a single font.
    EXPECT_EQ(plainWord, id + TextRunClass::kOneFont);
    EXPECT_EQ(width, extent("abc", context.style));
    // The class word is optional, and the width comes back as the return value too.
    EXPECT_EQ(measureTextRun(&width, 3, nullptr, context, plain.data()),
              extent("abc", context.style));
    // A length of 0 measures 0 whatever text the pointer leads to.
    EXPECT_EQ(measureTextRun(&width, 0, &plainWord, context, plain.data()), 0);
    unselect();
}

// A run measured before is answered from memory: the same width, the class
// word it would get, and per font (a larger size measures anew).
TEST_F(TextRunsTest, RemeasuredRunsKeepTheirWidthAndClassPerFont) {
    select();
    const std::u16string mixed = u"a\u2264b";
    const std::u16string plain = u"abc";
    const std::uint32_t id = static_cast<std::uint32_t>(context.style.font) << 16;
    int first = 0;
    int again = 0;
    std::uint32_t word = TextRunClass::kUnknown;
    measureTextRun(&first, 3, &word, context, mixed.data());
    // A second unknown word is used, so the class has to be supplied again and cannot be left over
    // from the first call.
    std::uint32_t freshWord = TextRunClass::kUnknown;
    measureTextRun(&again, 3, &freshWord, context, mixed.data());
    EXPECT_EQ(again, first);
    EXPECT_EQ(freshWord, id + TextRunClass::kNeedsFallback);
    int small = 0;
    measureTextRun(&small, 3, nullptr, context, plain.data());
    // The new size takes effect only through a fresh selection, so the block is closed before the
    // style changes and opened again after.
    unselect();
    context.style.size = 48;
    select();
    int large = 0;
    measureTextRun(&large, 3, nullptr, context, plain.data());
    EXPECT_EQ(large, extent("abc", context.style));
    EXPECT_GT(large, small);
    unselect();
}

TEST_F(TextRunsTest, DrawingPutsEachSubRunAfterTheLastOnOneBaseline) {
    select();
    const std::u16string text = u"a\u2264b";
    std::uint32_t word = TextRunClass::kUnknown;
    int ascent = 0;
    int descent = 0;
    // The metrics belong to the selected font, so they are read inside the block and handed on to
    // the drawing call.
    selectedFontMetrics(context, &ascent, &descent);
    drawTextRun(context, text.data(), &word, 3, ascent, descent);
    unselect();
    canvas.surface->finish();
    // The low byte is the class; the font id above it is masked off.
    EXPECT_EQ(word & 0xFF, TextRunClass::kNeedsFallback);
    // Ink in each sub-run's column band, none past the run or below its descent.
    const int a = extent("a", context.style);
    const int sign = extent(QString(QChar(0x2264)), symbolFontStyle(context.style));
    // Tells whether any column from the first up to, but not including, the second has ink.
    auto inkBetween = [this](int from, int to) {
        for (int x = from; x < to; ++x) {
            if (!canvas.markedInColumn(x).empty()) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(inkBetween(context.originX, context.originX + a));
    // The sign's band is narrowed by a pixel at each end, so that ink of a or b touching the
    // border cannot pass for the sign.
    EXPECT_TRUE(inkBetween(context.originX + a + 1, context.originX + a + sign - 1));
    EXPECT_TRUE(inkBetween(context.originX + a + sign, context.originX + a + sign + 12));
    // Two pixels of slack are left after the run's end for a glyph edge that reaches past its
    // measured width.
    EXPECT_FALSE(inkBetween(context.originX + a + sign + extent("b", context.style) + 2, 96));
    for (int y = context.originY + descent + 1; y < 96; ++y) {
        EXPECT_TRUE(canvas.markedInRow(y).empty()) << y;
    }
}

TEST_F(TextRunsTest, AnEmptyRunDrawsNothing) {
    select();
    std::uint32_t word = TextRunClass::kUnknown;
    drawTextRun(context, u"", &word, 0, 20, 5);
    // A word already filled in for this font is tried as well as an unknown one, since a length of
    // 0 must draw nothing in either state.
    std::uint32_t oneFont = (static_cast<std::uint32_t>(context.style.font) << 16) + 2;
    drawTextRun(context, u"", &oneFont, 0, 20, 5);
    unselect();
    canvas.surface->finish();
    EXPECT_EQ(canvas.markedCount(), 0);
}

TEST_F(TextRunsTest, OffsetsFitBetweenCharacters) {
    select();
    const std::u16string text = u"ab\u2264cd";
    // Both ends of the run are checked with an unknown word and with one already made for this
    // font. An offset of 0 gives index 0, and one far past the end is held to the length, 5.
    for (std::uint32_t word : {std::uint32_t{TextRunClass::kUnknown},
                               (static_cast<std::uint32_t>(context.style.font) << 16) + 2}) {
        int index = -1;
        bool before = false;
        textIndexAtOffset(&index, text.data(), &word, 5, context, 0, &before);
        EXPECT_EQ(index, 0);
        EXPECT_TRUE(before);
        textIndexAtOffset(&index, text.data(), &word, 5, context, 5000, &before);
        EXPECT_EQ(index, 5);
    }
    // Just past the middle of the sign, and just before it.
    const int a = extent("ab", context.style);
    const int sign = extent(QString(QChar(0x2264)), symbolFontStyle(context.style));
    std::uint32_t word = TextRunClass::kUnknown;
    int index = 0;
    bool before = true;
    // The sign is character 2 and spans a to a + sign. Right of its middle the nearest gap is the
    // one after it, index 3 with before false; left of the middle it is the one in front, index 2
    // with before true.
    textIndexAtOffset(&index, text.data(), &word, 5, context, a + sign / 2 + 1, &before);
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(before);
    textIndexAtOffset(&index, text.data(), &word, 5, context, a + sign / 2 - 1, &before);
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(before);

    const int ends[] = {0, 1, 3, 5};
    int widths[4] = {};
    // Each width covers the text from the start up to the matching entry in ends, so 0 gives 0, 3
    // gives "ab≤" with the sign in the symbol face, and 5 equals the whole run.
    measureRunPrefixes(context, text.data(), 5, ends, 4, widths);
    EXPECT_EQ(widths[0], 0);
    EXPECT_EQ(widths[1], extent("a", context.style));
    EXPECT_EQ(widths[2], a + sign);
    int whole = 0;
    EXPECT_EQ(widths[3], measureTextRun(&whole, 5, nullptr, context, text.data()));
    unselect();
}

TEST_F(TextRunsTest, NotationSymbolsByCode) {
    // The sign ≤ comes from the symbol face where the style's face lacks it.
    EXPECT_TRUE(symbolCharacterFor(context.style, 163).fromSymbolFace);
    EXPECT_EQ(symbolCharacterFor(context.style, 163).character, u'\u2264');
    MfsTextStyle covering = context.style;
    // With the symbol face as the style's own font nothing is lacking, so the same code no longer
    // counts as taken from the symbol face.
    covering.font = static_cast<std::int16_t>(findFontInList(u"Symbol") + 1);
    EXPECT_FALSE(symbolCharacterFor(covering, 163).fromSymbolFace);
    // Codes beyond the table, and codes without a character, are "?".
    EXPECT_EQ(symbolCharacterFor(context.style, 300).character, u'?');
    EXPECT_EQ(symbolCharacterFor(context.style, -4).character, u'?');
    EXPECT_EQ(symbolCharacterFor(context.style, 1).character, u'?');
    // 63 is the character code of "?", so a code beyond the table is measured as the sign that is
    // drawn in its place.
    EXPECT_EQ(measureMathSymbolGlyph(24, context, 300), measureMathSymbolGlyph(24, context, 63));

    // These widths follow the size argument, not the style's 24. The minus is checked at two sizes
    // because it is not plainly three quarters: 32 gives 24, but 20 gives 14, not 15.
    EXPECT_EQ(measureMathSymbolGlyph(32, context, kParallelSymbol), 28);
    EXPECT_EQ(measureMathSymbolGlyph(32, context, kRingSymbol), 32);
    EXPECT_EQ(measureMathSymbolGlyph(32, context, kTriangleSymbol), 32);
    EXPECT_EQ(measureMathSymbolGlyph(32, context, kMinusSymbol), 24);
    EXPECT_EQ(measureMathSymbolGlyph(20, context, kMinusSymbol), 14);

    int left = 0;
    int right = 0;
    int height = 0;
    int depth = 0;
    measureSymbolCharPair(&left, &right, context, u'(', u')', 40, &height, &depth);
    EXPECT_GT(left, 0);
    EXPECT_EQ(left, right);
    // Height and depth divide the requested 40 between them without a lost pixel.
    EXPECT_EQ(height + depth, 40);
}

TEST_F(TextRunsTest, SymbolsDrawInTheStyleColourAndThe257SignAsTwoStrokes) {
    // Style colours are stored one above the channel value, so 1 stands for 0 and 201 for 200, as
    // the pixel checks below expect. They are set before select(), which applies the style.
    context.style.red = 1;
    context.style.green = 1;
    context.style.blue = 201;
    select();
    drawMathSymbolGlyph(context, 163, 22, 5);
    // The copy shares the port and the style; only its origin moves, to keep the second sign clear
    // of the first.
    DrawContext parallel = context;
    parallel.originX = 50;
    drawMathSymbolGlyph(parallel, kParallelSymbol, 32, 5);
    unselect();
    canvas.surface->finish();
    EXPECT_GT(canvas.markedCount(), 20);
    // The pen is 24 / 9 = 2 pixels: strokes at x + 2 + 7 and x + 28 - 2 - 7.
    for (const int x : {50 + 9, 50 + 19}) {
        EXPECT_EQ(qBlue(canvas.pixel(x, 30)), 200) << x;
        EXPECT_EQ(qRed(canvas.pixel(x, 30)), 0) << x;
    }
    // Column 64 lies midway between the strokes at 59 and 69 and must keep the background, which
    // shows two separate strokes and not one filled shape.
    EXPECT_EQ(canvas.pixel(50 + 14, 30), qRgb(255, 255, 255));
}

TEST_F(TextRunsTest, AnItalicCaretLeansWithTheSlope) {
    DrawPortServices* port = drawPortServices();
    ASSERT_NE(port, nullptr);
    MfsTextStyle italic{};
    // In this field 2 means italic and 1 upright. For italic the lower point moves 3 left and the
    // upper one 3 right; for upright both move 1 left and the caret stays vertical.
    italic.italic = 2;
    Point16 first{10, 30};
    Point16 second{10, 0};
    port->adjustRunEdgesForSlant(&first, italic, &second);
    EXPECT_EQ(first, (Point16{7, 30}));
    EXPECT_EQ(second, (Point16{13, 0}));
    italic.italic = 1;
    // The call changes the points in place, so they are set again before the upright case.
    first = {10, 30};
    second = {10, 0};
    port->adjustRunEdgesForSlant(&first, italic, &second);
    EXPECT_EQ(first, (Point16{9, 30}));
    EXPECT_EQ(second, (Point16{9, 0}));
}

}  // namespace
}  // namespace trellion
