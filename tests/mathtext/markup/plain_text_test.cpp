/*
 * Checks the plain text made from formatted-text trees and from symbols, then reparsing and
 * calculation markup. The plainText helper adds kMfsWritePlainText to the given flags, and the
 * table tests compare its bytes exactly. The calculation test changes the shared math text state
 * and has to reset it before it ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "../mfs_markup_fixture.h"
#include "core/memory/memory_reserve.h"
#include "mathtext/markup/calc_markup.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/symbols/symbol_plain_text.h"
#include "mathtext/tree/mfs_line_marks.h"

namespace trellion {
namespace {

using testing::MfsTreePtr;
using testing::parseOrNull;

class PlainTextTest : public testing::EngineTest {};

std::string plainText(const MfsNode* tree, std::uint32_t flags) {
    MfsWriteOptions options;
    options.flags = flags | kMfsWritePlainText;
    // A null buffer only counts. The string is then made exactly that long, so the second pass
    // must give the same count and not write past it.
    const std::size_t count = writeMfsMarkup(tree, nullptr, &options);
    std::string out(count, '\0');
    EXPECT_EQ(writeMfsMarkup(tree, out.data(), &options), count);
    return out;
}

TEST_F(PlainTextTest, ExactBytesByKindAndFlag) {
    struct Case {
        const char16_t* markup;
        std::uint32_t flags;
        const char* bytes;
    };
    // U+2013 is E2 80 93 by default and a hyphen with kMfsWriteHyphenMinus. A surrogate pair
    // becomes one four-byte character, while half a pair becomes U+FFFD, EF BF BD. One expected
    // string is split in two because \x93b would be read as a single escape.
    const Case cases[] = {
        {u"</<T1xa><T3xb+1>>", 0, "(a/(b+1))"},
        {u"<+<T1xx><T1x2>>", 0, "(x^2)"},
        {u"<-<T1xa><T1xi>>", 0, "a[i]"},
        {u"<R<T1xx>>", 0, "\xE2\x88\x9A(x)"},
        {u"<H<(<T1xa>><[<T1xb>><{<T1xc>><|<T1xd>><O2<T1xe>>>", 0, "(a)[b]{c}|d|(e)"},
        {u"<VL<T1xa><T1xb>>", 0, "a\r\nb"},
        {u"<VL<T1xa><T1xb>>", kMfsWriteLinesAsRows, "a b"},
        {u"<T3xa\u2013b>", 0,
         "a\xE2\x80\x93"
         "b"},
        {u"<T3xa\u2013b>", kMfsWriteHyphenMinus, "a-b"},
        {u"<H<!103><!70><!D0>>", 0, "-\xCF\x80\xE2\x88\xA0"},
        {u"<H<!103><!70><!D0>>", kMfsWriteHyphenMinus | kMfsWriteAsciiSymbols, "-piAngle "},
        {u"<H<!101><!D7><!41><!>>", 0, "\xE2\x88\xA5*"},
        {u"<H<!101><!D7><!41><!>>", kMfsWriteAsciiSymbols, "Parallel *"},
        {u"<H<SW2<T1xa>><0><?2<T1xb><T1xc>><?>>", 0, "ac"},
        {u"<T2x\xD835\xDC00>", 0, "\xF0\x9D\x90\x80"},
        {u"<T1x\xD835>", 0, "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::narrow(c.markup));
        MfsTreePtr tree = parseOrNull(c.markup);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(plainText(tree.get(), c.flags), c.bytes);
    }
}

// A fraction or a power reads as the formula does: a part of more than one
// term has brackets of its own inside the brackets of the whole.
TEST_F(PlainTextTest, FractionsAndPowersReadAsTheFormulaDoes) {
    // A minus sign needs brackets in a base but not in an exponent: (-2)^2 but 10^-7. A part that
    // already has brackets, or reads as one term like sin(x), gets no second pair.
    const struct {
        const char16_t* markup;
        const char* bytes;
    } cases[] = {
        {u"</<TCxAB + BC + CA><T1x2>>", "((AB + BC + CA)/2)"},
        {u"</<T1x1><T5xa \u2013 b>>", "(1/(a \xE2\x80\x93 b))"},
        {u"</<T1x1></<T1xa><T1xb>>>", "(1/(a/b))"},
        {u"<+<T1xx><T3xn+1>>", "(x^(n+1))"},
        {u"<+<T2x10><T2x-7>>", "(10^-7)"},
        {u"<+<T2x-2><T1x2>>", "((-2)^2)"},
        {u"<+<(<T3xa+b>><T1x2>>", "((a+b)^2)"},
        {u"<+<T1xx></<T1x1><T1x2>>>", "(x^(1/2))"},
        {u"</<-<T1xx><T1xA>><T6xsin(x)>>", "(x[A]/sin(x))"},
        {u"</<T5xm\u2220ABC><T1x2>>", "(m\u2220ABC/2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::narrow(c.markup));
        MfsTreePtr tree = parseOrNull(c.markup);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(plainText(tree.get(), 0), c.bytes);
    }
}

TEST_F(PlainTextTest, SoftBreaksWriteTheirRemovedCharacter) {
    MfsParseOptions options;
    options.flags = kMfsKeepStoredWrapWidth;
    MfsTreePtr tree = parseOrNull(u"<VL<T1xa><T1xb><T1xc><T1xd><T1xe>>", &options);
    ASSERT_NE(tree, nullptr);
    // Marks count only while the wrap width is not 0. The mark 32 puts a space back after a, 1
    // joins b and c with nothing between, and 0x2D puts back a hyphen after c.
    mfsTail<MfsLinesTail>(tree.get())->wrapWidth = 100;
    ASSERT_EQ(setLineMark(tree.get(), 0, 32), 1);
    ASSERT_EQ(setLineMark(tree.get(), 1, 1), 1);
    ASSERT_EQ(setLineMark(tree.get(), 2, 0x2D), 1);
    ASSERT_EQ(setLineMark(tree.get(), 3, 0x2013), 1);
    EXPECT_EQ(plainText(tree.get(), 0), "a bc-d e");
    // Without wrapping the marks do not count.
    mfsTail<MfsLinesTail>(tree.get())->wrapWidth = 0;
    EXPECT_EQ(plainText(tree.get(), 0), "a\r\nb\r\nc\r\nd\r\ne");
}

TEST_F(PlainTextTest, SymbolPlainTextFromTheResourcesThenTheSymbolTable) {
    struct Case {
        int code;
        bool ascii;
        const char16_t* text;
    };
    // The same code can have two texts: 112 is pi in ASCII and π otherwise. Codes without a text,
    // such as 65, 300 and -1, give an empty string and not an error.
    const Case cases[] = {
        {208, true, u"Angle "}, {112, true, u"pi"}, {113, true, u"theta"},
        {176, true, u"deg"},    {222, true, u"->"}, {258, true, u"Triangle "},
        {32, true, u" "},       {257, false, u"∥"}, {256, false, u"Circle "},
        {112, false, u"π"},     {259, false, u"-"}, {222, false, u"⇒"},
        {65, true, u""},        {0, false, u""},    {300, false, u""},
        {-1, true, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        char16_t out[16] = {};
        const std::size_t length = symbolPlainText(out, std::size(out), c.code, c.ascii);
        EXPECT_EQ(std::u16string(out, length), c.text);
    }
    char16_t small[2];
    // The return value is the full length, 6 here, even when only 2 units fit, so a caller must
    // compare it with the capacity before using it as a length.
    EXPECT_EQ(symbolPlainText(small, 2, 208, true), 6u);
    EXPECT_EQ(std::u16string(small, 2), u"An");
}

TEST_F(PlainTextTest, ReparsingNormalisesAndCanStripFontAndSize) {
    MfsNode* tree = testing::parseOrNull(u"<H<SP3#10W2<T1xa>><VL<T1xb><T1xc>>>").release();
    // reparseMfs takes over the tree it is given, hence the release above, and the test frees just
    // the last result. P3 and #10 go, W2 stays, and the lines become a row with a space between
    // them.
    tree = reparseMfs(true, true, tree);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(testing::narrow(testing::writeMarkup(tree)), "<H<SW2<T1xa>><H<T1xb><T1x ><T1xc>>>");
    tree = reparseMfs(false, false, tree);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(testing::narrow(testing::writeMarkup(tree)), "<H<SW2<T1xa>><H<T1xb><T1x ><T1xc>>>");
    freeMfsTree(tree);
}

TEST_F(PlainTextTest, SymbolTextsInACodePage) {
    constexpr int kWindowsWestern = 3;
    int lossy = -1;
    EXPECT_EQ(symbolPlainTextBytes(nullptr, 0, 113, true, kWindowsWestern, &lossy), 5);
    char* made = nullptr;
    // A pointer to null asks the function to allocate the text, which the caller frees with
    // freeWithReserve; a pointer to a buffer is filled in place.
    ASSERT_EQ(symbolPlainTextBytes(&made, 0, 176, false, kWindowsWestern, &lossy), 1);
    EXPECT_EQ(static_cast<unsigned char>(made[0]), 0xB0);  // the degree sign
    EXPECT_EQ(lossy, 0);
    freeWithReserve(made);
    char fixed[8] = {};
    char* into = fixed;
    EXPECT_EQ(symbolPlainTextBytes(&into, 8, 257, false, kWindowsWestern, &lossy), 1);
    EXPECT_EQ(fixed[0], '?');  // no parallel sign in the code page
    EXPECT_EQ(lossy, 1);
    EXPECT_EQ(symbolPlainTextBytes(nullptr, 0, 65, true, kWindowsWestern, &lossy), 0);
}

TEST_F(PlainTextTest, CalculationMarkupTakesTheApplicationStyle) {
    MfsNode* parent = newMfsNode(kMfsRow, nullptr, 0);
    ASSERT_NE(parent, nullptr);
    MfsTreePtr owner(parent);
    MfsNode* tree = nullptr;
    const std::u16string_view plain = u"<T1xa>";
    // An application style of all zeros gives no wrapper.
    mathTextState().applicationTextStyle = {};
    EXPECT_EQ(parseCalcMarkup(nullptr, &tree, parent, plain.data(), plain.size()), kMfsParseOk);
    // Trees parsed with a parent hang below it and are freed through owner.
    EXPECT_EQ(tree->parent, parent);

    mathTextState().applicationTextStyle.font = 1;
    mathTextState().applicationTextStyle.size = 14;
    mathTextState().currentFontId = [] { return std::int16_t{3}; };
    // Font 1 in the style comes out as P3, the id that currentFontId returns, and size 14 as #E in
    // hexadecimal. The parent then holds both trees, the earlier one still without a wrapper.
    EXPECT_EQ(parseCalcMarkup(nullptr, &tree, parent, plain.data(), plain.size()), kMfsParseOk);
    EXPECT_EQ(testing::writeMarkup(parent), u"<H<T1xa><SP3#E<T1xa>>>");

    MfsParseOptions eightBit = mfs8BitParseOptions();
    const std::string_view bytes = "<T1xb>";
    EXPECT_EQ(parseCalcMarkup(&eightBit, &tree, nullptr, bytes.data(), bytes.size()), kMfsParseOk);
    EXPECT_EQ(testing::writeMarkup(tree), u"<SP3#E<T1xb>>");
    freeMfsTree(tree);
    const std::u16string_view broken = u"<T1xa";
    EXPECT_EQ(parseCalcMarkup(nullptr, &tree, parent, broken.data(), broken.size()),
              kMfsParseSyntaxError);
    EXPECT_EQ(tree, nullptr);
    // The state is global, so the style and the font function set here would otherwise reach later
    // tests.
    resetMathTextState();
}

}  // namespace
}  // namespace trellion
