/*
 * Parses formatted-text markup into node trees and checks the return code, the node fields and the
 * markup the writer makes of the tree again. The table tests run each case as UTF-16 and as 8-bit
 * text, from a buffer of exactly the markup's length. Parsed trees go to an MfsTreePtr, or are
 * freed by hand where a raw pointer is used again. Placeholders are answered by nameAsText, which
 * records their names in a list shared by the whole file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../mfs_markup_fixture.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_line_marks.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"
#include "../../support/refusal_rounds.h"

namespace trellion {
namespace {

using testing::MfsTreePtr;
using testing::narrow;
using testing::nodeAt;
using testing::parseExact;
using testing::parseExact8;
using testing::parseOrNull;
using testing::widen;
using testing::writeMarkup;
using testing::writeMarkup8;

// Filled by nameAsText, a plain function that cannot reach the fixture, and emptied in TearDown,
// so that a test counts the names of its own parses alone.
std::vector<std::u16string> placeholderNames;

// Each placeholder becomes a text run of its name.
int nameAsText(MfsNode** node, const char16_t* name, int count, MfsNode* parent, MfsParseOptions*) {
    placeholderNames.emplace_back(name, static_cast<std::size_t>(count));
    *node = newMfsText(parent, name, count);
    // A refused allocation must come back as an error code, because the heap test may refuse the
    // request made in this callback and expects kMfsParseNoMemory from the whole parse.
    return *node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
}

class MfsMarkupTest : public testing::EngineTest {
  protected:
    void TearDown() override {
        placeholderNames.clear();
        EngineTest::TearDown();
    }
};

struct RoundTrip {
    const char* in;
    std::uint32_t parseFlags;
    // With no callback a placeholder becomes an empty element and the parse reports 1:
    // <SW2<%2xL0>> comes back as <SW2<0>>.
    bool callback;
    std::uint32_t writeFlags;
    const char* out;  // null: the reader's result alone is checked
    // 1 is a tolerated parse, in which something was replaced or left out; a tree comes back for 0
    // and 1 alike.
    int result;
};

// Every case runs on UTF-16 markup and on the same markup as 8-bit text.
TEST_F(MfsMarkupTest, RoundTripsOverEveryElementAndWriterFlag) {
    // The expected text is the writer's own form, which may differ from the input. Lengths are
    // hexadecimal counts of units, so the placeholder name R<%2xL1> comes out as a T8x run and an
    // empty name as <T''>. The wrap width C8 survives with kMfsKeepStoredWrapWidth; without it
    // FFFFFFFF is written, while the mark 20 and its mask 8 stay.
    const RoundTrip cases[] = {
        {"<!D0>", 0, false, 0, "<!D0>", 0},
        {"<!>", 0, false, 0, "<!>", 0},
        {"<SW2<%2xL0>>", 0, true, 0, "<SW2<T2xL0>>", 0},
        {"<SW2<%2xL0>>", 0, false, 0, "<SW2<0>>", 1},
        {"<SQ3W2<T1xa>>", 0, false, 0, "<SW2<T1xa>>", 0},  // no style letter: dropped
        {"<H<%1><%2xM1><%[R<%2xL1>]><%'q'><%\"r\"><%>>", 0, true, 0,
         "<H<T1x1><T2xM1><T8xR<%2xL1>><T1xq><T1xr><T''>>", 0},
        {"<?>", 0, false, 0, "<?>", 0},
        {"<H<?1<H<%A><T': '>>><%X><T' = '><%c>>", 0, true, 0,
         "<H<?1<H<T1xA><T2x: >>><T1xX><T3x = ><T1xc>>", 0},
        {"<?0x1F<T1xa><T1xb>>", 0, false, 0, "<?x1F<T1xa><T1xb>>", 0},
        {"<S#FFFFFFFE+1<T1xa>>", 0, false, 0, "<S#FFFFFFFE+1<T1xa>>", 0},
        {"<VL<T1xa><T1xb><F19xxC8x20x8x>>", kMfsKeepStoredWrapWidth, false, 0,
         "<VL<T1xa><T1xb><F19xxC8x20x8x>>", 0},
        {"<VL<T1xa><T1xb><F19xxC8x20x8x>>", 0, false, 0, "<VL<T1xa><T1xb><F1FxxFFFFFFFFx20x8x>>",
         0},
        {"<VL<T1xa><T1xb><F19xxC8x20x8x>>", kMfsIgnoreLineWrapData, false, 0, "<VL<T1xa><T1xb>>",
         0},
        // Two values nest, the smaller outermost; a line-wrap element before
        // later lines applies to the lines read so far.
        {"<VR<T1xa><T1xb><T1xc><F18xxC8x1xAx<F19xxC8x20x4x>>>", kMfsKeepStoredWrapWidth, false, 0,
         "<VR<T1xa><T1xb><T1xc><F18xxC8x1xAx<F19xxC8x20x4x>>>", 0},
        {"<VC<T1xa><F19xxC8x20x8x><T1xb>>", kMfsKeepStoredWrapWidth, false, 0,
         "<VC<T1xa><T1xb><F19xxC8x20x8x>>", 0},
        {"<VQ<T1xa>>", 0, false, 0, "<VC<T1xa>>", 1},
        {"<VL<H<T1xa>><H<T1xb>>>", 0, false, kMfsWriteLinesAsRows, "<H<H<T1xa>><T1x ><H<T1xb>>>",
         0},
        {"<VL<T1xa><T1xb><F19xxC8x20x8x>>", 0, false, kMfsWriteLinesAsRows, "<H<T1xa><T1x ><T1xb>>",
         0},
        {"<H<T3xabc><T3xa'b><T5xa'b\"c><T0x>>", 0, false, kMfsWriteQuoteRuns,
         "<H<T'abc'><T\"a'b\"><T5xa'b\"c><T''>>", 0},
        {"<H<T'ab'><T\"c'd\"><T2xef>>", 0, false, 0, "<H<T2xab><T3xc'd><T2xef>>", 0},
        {"<T7xa'b\"c\\d>", 0, false, kMfsWriteEscapedRuns, "<T'a\\'b\\\"c\\\\d'>", 0},
        {"<SW2<H<T1xa>>>", 0, false, kMfsWriteWithoutStyles, "<H<T1xa>>", 0},
        // A style node gives way to every one of its children, nested ones too.
        {"<H<SW2<T1xa><!70><ST2<T1xb><T1xc>>>>", 0, false, kMfsWriteWithoutStyles,
         "<H<T1xa><!70><H<T1xb><T1xc>>>", 0},
        // Where one element must stand, several children stay one row.
        {"</<SW2<T1xa><T1xb>><SW2<T1xc>>>", 0, false, kMfsWriteWithoutStyles,
         "</<H<T1xa><T1xb>><T1xc>>", 0},
        {"<SW2<T1xa><T1xb>>", 0, false, kMfsWriteWithoutStyles, "<H<T1xa><T1xb>>", 0},
        {"<H<?2<T1xa><T1xb>><?>>", 0, false, kMfsWriteResolveChoices, "<H<T1xb><0>>", 0},
        {"</<(<T1xa>><[<T1xb>>>", 0, false, 0, "</<(<T1xa>><[<T1xb>>>", 0},
        {"<H<{<T1xa>><|<T1xb>><R<T1xc>><+<T1xd><T1xe>><-<T1xf><T1xg>><O3<T1xh>>>", 0, false, 0,
         "<H<{<T1xa>><|<T1xb>><R<T1xc>><+<T1xd><T1xe>><-<T1xf><T1xg>><O3<T1xh>>>", 0},
        {"<H<0><F19xxC8x20x8x><F2<T1xz>>>", 0, false, 0, "<H<0><0><0>>", 0},
        {"<H<FP6x<T1xa><T1xb>><FPCx<T1xa><T1xb>>>", 0, false, 0, "<H<T1xa><T1xb>>", 0},
        {"<H<FP9x<T1xa><Z>>>", 0, false, 0, "<H<T1xa>>", 1},  // an unreadable part ends it
        {"<T1xa>trailing", 0, false, 0, "<T1xa>", 0},
    };
    for (const RoundTrip& c : cases) {
        for (const bool wide : {true, false}) {
            SCOPED_TRACE(std::string(c.in) + (wide ? " (UTF-16)" : " (8-bit)"));
            MfsParseOptions parse = wide ? MfsParseOptions{} : mfs8BitParseOptions();
            parse.flags = c.parseFlags;
            parse.placeholder = c.callback ? nameAsText : nullptr;
            MfsNode* tree = nullptr;
            const int result =
                wide ? parseExact(widen(c.in), &tree, &parse) : parseExact8(c.in, &tree, &parse);
            // Takes ownership before the checks, so that the tree is freed even when an ASSERT
            // leaves the test.
            MfsTreePtr owned(tree);
            EXPECT_EQ(result, c.result);
            ASSERT_NE(tree, nullptr);
            MfsWriteOptions write;
            write.flags = c.writeFlags;
            write.encoding = parse.encoding;
            EXPECT_EQ(wide ? narrow(writeMarkup(tree, &write)) : writeMarkup8(tree, &write), c.out);
        }
    }
}

TEST_F(MfsMarkupTest, ElementsReadIntoTheirFields) {
    MfsParseOptions options;
    options.placeholder = nameAsText;
    MfsTreePtr tree =
        parseOrNull(u"<H<!D0><S#FFFFFFFEWFFFF8000<T1xa>><?1x5<T1xb>><%[R<%2xL1>]>>", &options);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(mfsSymbolCode(nodeAt(tree.get(), {0})), 208);
    const MfsTextStyle& style = mfsTail<MfsStyleTail>(nodeAt(tree.get(), {1}))->style;
    // Style numbers are 32-bit two's complement in hexadecimal, so FFFFFFFE reads as -2 and
    // FFFF8000 as -32768.
    EXPECT_EQ(style.size, -2);
    EXPECT_EQ(style.bold, -32768);
    MfsNode* choice = nodeAt(tree.get(), {2});
    std::int32_t index = 0;
    EXPECT_EQ(writeMarkup(getMfsChoice(choice, &index)), u"<T1xb>");
    // The number after the x is stored as it stands, 5, while the alternative shown is number 1.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(choice->value, 5);
    EXPECT_EQ(choice->firstChild, nullptr);  // alternatives are not children
    ASSERT_EQ(placeholderNames.size(), 1u);
    // The bracket form hands over what lies between [ and ] with the inner placeholder left
    // unexpanded, so the callback runs once and not twice.
    EXPECT_EQ(placeholderNames[0], u"R<%2xL1>");

    // A counted, a single-quoted and a double-quoted run read alike.
    for (const char16_t* run : {u"<T3xa b>", u"<T'a b'>", u"<T\"a b\">"}) {
        MfsTreePtr text = parseOrNull(run);
        ASSERT_NE(text, nullptr);
        std::int32_t length = 0;
        EXPECT_EQ(std::u16string(getMfsText(text.get(), &length), 3), u"a b");
    }
}

TEST_F(MfsMarkupTest, LineWrapDataGivesWidthAndMarks) {
    MfsParseOptions options;
    options.flags = kMfsKeepStoredWrapWidth;
    MfsTreePtr tree = parseOrNull(u"<VL<T1xa><T1xb><T1xc><F19xxC8x20x5x<F18xxC8x1x2x>>>", &options);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(mfsTail<MfsLinesTail>(tree.get())->wrapWidth, 200);
    EXPECT_EQ(getLineMark(tree.get(), 0), 0);
    EXPECT_EQ(getLineMark(tree.get(), 1), 32);
    EXPECT_EQ(getLineMark(tree.get(), 2), 1);
    // Mask bits for lines that were never read are passed over.
    tree = parseOrNull(u"<VL<T1xa><T1xb><F1BxxC8x20xFFFx>>", &options);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(mfsTail<MfsLinesTail>(tree.get())->markCount, 2);
    EXPECT_EQ(getLineMark(tree.get(), 1), 32);
    EXPECT_EQ(getLineMark(tree.get(), 2), 0);
}

TEST_F(MfsMarkupTest, LossyConversionsAreFlagged) {
    MfsParseOptions parse = mfs8BitParseOptions();
    MfsNode* tree = nullptr;
    EXPECT_EQ(parseExact8("<T2xa\x81>", &tree, &parse), kMfsParseOk);
    MfsTreePtr owned(tree);
    EXPECT_EQ(parse.lossy, 1);
    parse.lossy = 0;
    EXPECT_EQ(parseExact8("<T2xa\xE9>", &tree, &parse), kMfsParseOk);
    // The second parse has overwritten the raw pointer, but owned still holds the first tree; the
    // reset frees that one and takes the new.
    owned.reset(tree);
    EXPECT_EQ(parse.lossy, 0);
    std::int32_t length = 0;
    EXPECT_EQ(std::u16string(getMfsText(tree, &length), 2), u"a\u00E9");

    MfsWriteOptions write;
    write.encoding = kMfsDefault8BitEncoding;
    write.flags = kMfsWriteLostCharacters;  // cleared when writing starts
    EXPECT_EQ(writeMarkup8(tree, &write), "<T2xa\xE9>");
    EXPECT_EQ(write.flags, 0u);
    // The assignment frees the tree that the raw pointer still names, so from here on the test
    // goes through owned.
    owned = parseOrNull(u"<T2xa\u4E00>");
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(writeMarkup8(owned.get(), &write), "<T2xa?>");
    EXPECT_EQ(write.flags, kMfsWriteLostCharacters);
}

// Each case in a buffer of exactly its length, with no terminator.
TEST_F(MfsMarkupTest, MalformedMarkupFailsWithoutReadingPastTheEnd) {
    struct Case {
        const char* markup;
        int result;
    };
    // Both strings have as many closing marks as opening ones, so depth alone decides:
    // kMfsMarkupDepthLimit nested rows parse and one more fails.
    std::string tooDeep;
    std::string deepEnough;
    for (int i = 0; i < kMfsMarkupDepthLimit + 1; ++i) {
        tooDeep += "<H";
    }
    tooDeep += std::string(kMfsMarkupDepthLimit + 1, '>');
    for (int i = 0; i < kMfsMarkupDepthLimit; ++i) {
        deepEnough += "<H";
    }
    deepEnough += std::string(kMfsMarkupDepthLimit, '>');
    std::string longMask = "<VL<T1xa><F1";
    longMask += "FFFFFFFF";
    // Some rows promise more than they hold: <T5xab> asks for five units where three are left, and
    // <?2<T1xa>> for two alternatives where one is given. The very long run length ends in 1, so a
    // reader keeping only its low 32 bits would accept the run. The last rows point into the
    // strings above, which must not change while the table is in use.
    const Case cases[] = {
        {"", 3},
        {"<", 3},
        {"<Z>", 3},
        {"H<T1xa>>", 3},
        {"<H<T1xa> <T1xb>>", 3},
        {"<H<T1xa>", 3},
        {"<H<T1xa><T1xb>", 3},
        {"<T'a'b'>", 3},
        {"<T'abc", 3},
        {"<T\"abc", 3},
        {"<T5xab>", 3},
        {"<T100000000000000001xa>", 3},
        {"<T3", 3},
        {"<Tx", 3},
        {"<?2<T1xa>>", 3},
        {"<?FFFFFFFFFFFF1<T1xa>>", 3},
        {"<?1<T1xa>", 3},
        {"<?1x", 3},
        {"<?1 >", 3},
        {"<%M1>", 3},
        {"<%5xab>", 3},
        {"<%[abc", 3},
        {"<%'ab", 3},
        {"<%", 3},
        {"<SW2", 3},
        {"<S", 3},
        {"<!", 3},
        {"<F1Fxab", 3},
        {"<F", 3},
        {"<FPFx<T1xa>>", 3},
        {"<FP", 3},
        {"<H<FP4x<T1xa>>>", 3},  // an element may not run past its fallback part
        {"</<T1xa>>", 3},
        {"<+<T1xa><T1xb><T1xc>>", 3},
        {"<(>", 3},
        {"<VL<T1xa><F1FxxC8x20x8x>>", 3},
        {"<VL<T1xa><F19xxC8x20x8", 3},
        {"<VL<T1xa><F19xxC8x20x8x", 3},
        {"<VL<T1xa><F1", 3},
        {"<VL<T1xa><F19x", 3},
        {"<VL<T1xa><F19xxC8x20xGx>>", 3},
        {"<VL<T1xa><T1xb><F18xx0x20x8x>>", 3},
        {"<VL<T1xa><T1xb><F19xxC8x20x8x<F1>>", 3},
        {"<VL<T1xa><F19xxC8x20x8x>", 3},
        {"<V", 3},
        {tooDeep.c_str(), 3},
        {deepEnough.c_str(), 0},
        {longMask.c_str(), 3},
    };
    for (const Case& c : cases) {
        for (const bool wide : {true, false}) {
            SCOPED_TRACE(std::string(c.markup).substr(0, 60) + (wide ? " (UTF-16)" : " (8-bit)"));
            MfsParseOptions options = wide ? MfsParseOptions{} : mfs8BitParseOptions();
            options.placeholder = nameAsText;
            // Starts as a pointer that is not null, so that the check below proves a failed parse
            // stores null itself. The parse has to overwrite it before owned takes it, or the
            // deleter would be given the options object.
            MfsNode* tree = reinterpret_cast<MfsNode*>(&options);
            const int result = wide ? parseExact(widen(c.markup), &tree, &options)
                                    : parseExact8(c.markup, &tree, &options);
            MfsTreePtr owned(tree);
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(tree == nullptr, c.result > kMfsParseTolerated);
        }
    }
    // A unit of 256 or more is no structural character at all.
    MfsNode* tree = nullptr;
    // The low byte of U+0148 is 48, the letter H, so a reader that compared bytes would see a row
    // here. Inside a text run the same unit is plain content.
    EXPECT_EQ(parseExact(u"<\u0148>", &tree), kMfsParseSyntaxError);
    EXPECT_EQ(parseExact(u"<T1x\u0148>", &tree), kMfsParseOk);
    freeMfsTree(tree);
    // The markup ends at a zero unit inside the buffer.
    EXPECT_EQ(parseExact(std::u16string_view(u"<T3xab\0c>", 9), &tree), kMfsParseSyntaxError);
    // tree still held the address freed above, so a null here was stored by the failed parse.
    EXPECT_EQ(tree, nullptr);
}

// Round n lets the first n requests through and refuses the rest, so the parse is stopped at one
// allocation after another until a round has enough and succeeds. The markup mixes many kinds of
// element to reach many places that allocate.
TEST_F(MfsMarkupTest, HeapRefusedAtEachAllocationParseGivesTwoAndLeaksNothing) {
    const char* markup =
        "<VL<H<T1xa><SW2<%2xM1>>></<!70><?1x5<T1xc><R<T'd'>>>><FP6x<T1xe>><F19xxC8x20x8x>>";
    for (const bool wide : {true, false}) {
        bool parsed = false;
        for (int refuseFrom = 0; refuseFrom < testing::kMostRefusalRounds; ++refuseFrom) {
            SCOPED_TRACE(refuseFrom);
            MfsParseOptions options = wide ? MfsParseOptions{} : mfs8BitParseOptions();
            options.placeholder = nameAsText;
            int requests = 0;
            // With refuseFrom 2, requests 0 and 1 pass and the third and later ones fail.
            setHeapRefusalHook([&](std::size_t) { return requests++ >= refuseFrom; });
            MfsNode* tree = nullptr;
            const int result = wide ? parseExact(widen(markup), &tree, &options)
                                    : parseExact8(markup, &tree, &options);
            // The hook refers to locals of this round, and the work below must not be refused, so
            // it goes right after the parse.
            setHeapRefusalHook(nullptr);
            if (result == kMfsParseOk) {
                // Success in round n means rounds 0 to n - 1 failed, so at least 16 points of
                // failure were tried.
                EXPECT_GT(refuseFrom, 15);
                freeMfsTree(tree);
                parsed = true;
                break;
            }
            EXPECT_EQ(result, kMfsParseNoMemory);
            EXPECT_EQ(tree, nullptr);
        }
        EXPECT_TRUE(parsed) << "the parse never got all it needs";
    }
}

TEST_F(MfsMarkupTest, NodeWriterAndCustomTreesStandInForNodes) {
    MfsTreePtr tree = parseOrNull(u"<H<T1xa><!70><T1xb>>");
    ASSERT_NE(tree, nullptr);
    MfsWriteOptions options;
    // Returning 0 leaves the node to the normal writer; 1 says this function has dealt with it.
    // writeMarkup runs the writer twice, first with a null buffer to count, so the length must be
    // set both times and the copy skipped the first time.
    options.nodeWriter = [](const MfsNode* node, void* out, std::size_t* length,
                            MfsWriteOptions*) -> int {
        if (node->kind != kMfsSymbol) {
            return 0;
        }
        if (out != nullptr) {
            std::char_traits<char16_t>::copy(static_cast<char16_t*>(out), u"pi", 2);
        }
        *length = 2;
        return 1;
    };
    EXPECT_EQ(writeMarkup(tree.get(), &options), u"<H<T1xa>pi<T1xb>>");

    MfsNode* custom = newMfsNode(kMfsCustom, tree.get(), 0);
    ASSERT_NE(custom, nullptr);
    mfsTail<MfsCustomTail>(custom)->tree = [](MfsNode*) { return newMfsText(nullptr, u"c", 1); };
    // A custom node is written as the tree its function builds, here a text run. With no options
    // there is no node writer, so the symbol is back in its markup form.
    EXPECT_EQ(writeMarkup(tree.get()), u"<H<T1xa><!70><T1xb><T1xc>>");
}

}  // namespace
}  // namespace trellion
