/*
 * Pins down the contract of the zero-terminated char16_t helpers: what they return, how much they
 * write and where they stop reading. Many buffers start out full of '#', so a unit written beyond
 * the promised range shows as a changed mark. Return values differ from function to function,
 * pointing into the destination or the source or giving a flag or a count, and the cases check
 * them along with the text.
 */
#include "core/text/wide_text.h"

#include <array>
#include <string>

#include "core/memory/memory_reserve.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

class WideTextTest : public testing::EngineTest {};

template <std::size_t N>
std::array<char16_t, N> filled() {
    std::array<char16_t, N> buffer;
    buffer.fill(u'#');
    return buffer;
}

TEST_F(WideTextTest, LengthAndFinding) {
    const char16_t* text = u"abcabc";
    EXPECT_EQ(wideLength(u""), 0u);
    EXPECT_EQ(wideLength(text), 6u);
    EXPECT_EQ(wideFindText(text, u"ca"), text + 2);
    EXPECT_EQ(wideFindText(text, u""), text);
    EXPECT_EQ(wideFindText(text, u"abd"), nullptr);
    EXPECT_EQ(wideFindText(text, u"abcabcd"), nullptr);
    EXPECT_EQ(wideFindChar(text, u'c'), text + 2);
    EXPECT_EQ(wideFindChar(text, u'z'), nullptr);
    // The counted search does not stop at a zero unit, so it finds the b behind it. With a count
    // of 2 the b at index 2 is out of reach.
    const char16_t units[] = {u'a', 0, u'b'};
    EXPECT_EQ(wideFindCharN(units, u'b', 3), units + 2);
    EXPECT_EQ(wideFindCharN(units, u'b', 2), nullptr);
}

TEST_F(WideTextTest, BoundedCopyAlwaysTerminatesWithinCapacity) {
    auto buffer = filled<8>();
    EXPECT_EQ(wideCopyBounded(buffer.data(), 1, u"abcdef"), buffer.data());
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(buffer[1], u'#');
    // The returned pointer is the place of the terminator in the destination: capacity 4 leaves
    // three units, so it is buffer + 3.
    EXPECT_EQ(wideCopyBounded(buffer.data(), 4, u"abcdef"), buffer.data() + 3);
    EXPECT_EQ(std::u16string(buffer.data()), u"abc");
    EXPECT_EQ(buffer[4], u'#');
    EXPECT_EQ(wideCopyBounded(buffer.data(), 8, u"ab"), buffer.data() + 2);
    EXPECT_EQ(std::u16string(buffer.data()), u"ab");
    buffer = filled<8>();
    EXPECT_EQ(wideCopyBounded(buffer.data(), 0, u"ab"), buffer.data());
    EXPECT_EQ(buffer[0], u'#');
}

TEST_F(WideTextTest, CopyNStopsAfterTheTerminatorOrAtTheLimitWithoutOne) {
    const char16_t* text = u"abcdef";
    auto buffer = filled<8>();
    // The result points into the source, just past the last unit taken. Here the limit of 3 ends
    // the copy before any terminator, so the mark after c survives.
    EXPECT_EQ(wideCopyN(text, buffer.data(), 3), text + 3);
    EXPECT_EQ(std::u16string(buffer.data(), 4), u"abc#");

    const char16_t* shortText = u"ab";
    buffer = filled<8>();
    // The terminator counts as a unit taken, hence + 3. Unlike strncpy, the rest up to the limit
    // is not padded with zeros.
    EXPECT_EQ(wideCopyN(shortText, buffer.data(), 6), shortText + 3);
    EXPECT_EQ(std::u16string(buffer.data(), 4), std::u16string(u"ab\0#", 4));

    buffer = filled<8>();
    // The fourth unit is replaced by the terminator, yet the result still counts it as taken from
    // the source.
    EXPECT_EQ(wideCopyTerminated(text, 4, buffer.data()), text + 4);
    EXPECT_EQ(std::u16string(buffer.data(), 5), std::u16string(u"abc\0#", 5));
    buffer = filled<8>();
    wideCopyTerminated(text, 0, buffer.data());
    EXPECT_EQ(buffer[0], u'#');
}

TEST_F(WideTextTest, UnboundedCopiesAndOverlappingCopy) {
    auto buffer = filled<16>();
    wideCopy(buffer.data(), u"abc");
    wideAppend(buffer.data(), u"de");
    EXPECT_EQ(std::u16string(buffer.data()), u"abcde");
    EXPECT_EQ(buffer[6], u'#');
    // Shift left over itself.
    EXPECT_EQ(wideCopyReturnEnd(buffer.data() + 2, buffer.data()), buffer.data() + 6);
    EXPECT_EQ(std::u16string(buffer.data()), u"cde");
}

TEST_F(WideTextTest, BoundedAppendKeepsTheWholeWithinCapacity) {
    auto buffer = filled<8>();
    wideCopyBounded(buffer.data(), 8, u"abc");
    // The 6 is the size of the whole buffer and not of the added text: three units and the
    // terminator leave room for "de".
    wideAppendBounded(buffer.data(), 6, u"defgh");
    EXPECT_EQ(std::u16string(buffer.data()), u"abcde");
    wideAppendBounded(buffer.data(), 6, u"x");  // already n - 1 units
    EXPECT_EQ(std::u16string(buffer.data()), u"abcde");
    std::array<char16_t, 4> full = {u'a', u'b', u'c', u'd'};  // n units, no terminator
    // With no terminator in the first n units, the append must give up there instead of searching
    // on past the array.
    wideAppendBounded(full.data(), 4, u"x");
    EXPECT_EQ(std::u16string(full.data(), 4), u"abcd");
}

TEST_F(WideTextTest, NarrowingAndWideningOfAsciiText) {
    auto buffer = filled<8>();
    // When the text does not fit, the result is the size needed with its terminator, 5 + 1 for
    // "hello", and 0 means that it did fit.
    EXPECT_EQ(narrowToWide(buffer.data(), "hello", 0), 6u);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(narrowToWide(buffer.data(), "hello", 8), 0u);
    EXPECT_EQ(std::u16string(buffer.data()), u"hello");
    narrowToWide(buffer.data(), "hello", 4);
    EXPECT_EQ(std::u16string(buffer.data()), u"hel");
    narrowToWideBounded(buffer.data(), "xyz", 3);
    EXPECT_EQ(std::u16string(buffer.data()), u"xy");

    std::array<char16_t, kWideAppendNarrowUnits> line;
    // The append takes no capacity, so the array has to be the size it assumes. The terminator at
    // size - 3 leaves room for b, c and a new terminator.
    std::fill(line.begin(), line.end() - 3, u'a');
    line[line.size() - 3] = 0;
    wideAppendNarrow256(line.data(), "bcdef");
    EXPECT_EQ(line[line.size() - 3], u'b');
    EXPECT_EQ(line[line.size() - 2], u'c');
    EXPECT_EQ(line[line.size() - 1], u'\0');
}

TEST_F(WideTextTest, WideningTakesBytesAsSignedAndIsForAsciiOnly) {
    std::array<char16_t, 4> buffer{};
#ifdef NDEBUG
    // Bytes from 0x80 up are sign-extended: 0x80 is -128 and becomes 0xFF80, and 0xFF is -1 and
    // becomes 0xFFFF.
    narrowToWideBounded(buffer.data(), "\x41\x80\xFF", 4);
    EXPECT_EQ(buffer[0], 0x0041);
    EXPECT_EQ(buffer[1], 0xFF80);
    EXPECT_EQ(buffer[2], 0xFFFF);
#else
    // With assertions on, such a byte ends the process. EXPECT_DEATH runs the call in a child
    // process, so the test itself goes on.
    EXPECT_DEATH(narrowToWideBounded(buffer.data(), "\xE9", 4), "code page");
#endif
}

TEST_F(WideTextTest, WideToAsciiTestsCopiesAndAllocates) {
    // A null first argument turns the call into a pure test for ASCII.
    EXPECT_EQ(wideToAscii(nullptr, u"plain"), 1);
    EXPECT_EQ(wideToAscii(nullptr, u"caf\u00E9"), 0);

    // A pointer that holds null asks for a new string, which the caller must release with
    // freeWithReserve.
    char* allocated = nullptr;
    EXPECT_EQ(wideToAscii(&allocated, u"plain"), 1);
    ASSERT_NE(allocated, nullptr);
    EXPECT_STREQ(allocated, "plain");
    freeWithReserve(allocated);

    std::array<char, kWideToAsciiHeldBytes + 8> held;
    held.fill('#');
    // A pointer that already holds a buffer is written through, with no size passed. The 300 units
    // are cut to 255 and a terminator, the result is still 1, and byte 256 stays untouched.
    char* holder = held.data();
    const std::u16string longText(300, u'x');
    EXPECT_EQ(wideToAscii(&holder, longText.c_str()), 1);
    EXPECT_EQ(std::string(held.data()), std::string(255, 'x'));
    EXPECT_EQ(held[256], '#');

    char* refused = nullptr;
    EXPECT_EQ(wideToAscii(&refused, u"\u00E9"), 0);
    EXPECT_EQ(refused, nullptr);
}

TEST_F(WideTextTest, DuplicateMakesAHeapCopy) {
    char16_t* copy = wideDuplicate(u"copy me");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), u"copy me");
    freeWithReserve(copy);
}

struct CompareCase {
    const char16_t* a;
    const char16_t* b;
    int exact;
    int noCase;
};

TEST_F(WideTextTest, ComparesByUnsignedUnitsWithAsciiOnlyFolding) {
    // Z is 0x5A and a is 0x61, so "Zeta" sorts first exactly but last once folded. U+FFFF sorts
    // above a, which a signed comparison would reverse.
    const CompareCase cases[] = {
        {u"abc", u"abc", 0, 0},         {u"ABC", u"abc", -1, 0},
        {u"abd", u"abc", 1, 1},         {u"ab", u"abc", -1, -1},
        {u"\u00C9", u"\u00E9", -1, -1}, {u"\uFFFF", u"a", 1, 1},
        {u"Zeta", u"alpha", -1, 1},     {u"", u"", 0, 0},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(wideCompare(c.a, c.b), c.exact) << std::u16string(c.a).size();
        EXPECT_EQ(wideCompareNoCase(c.a, c.b), c.noCase);
    }
    EXPECT_EQ(wideCompareN(u"abcX", u"abcY", 3), 0);
    EXPECT_EQ(wideCompareN(u"abcX", u"abcY", 4), -1);
    EXPECT_EQ(wideCompareNoCaseN(u"ABCx", u"abcy", 3), 0);
    EXPECT_EQ(wideCompareNarrow("abc", u"abc"), 0);
    EXPECT_EQ(wideCompareNarrow("abc", u"abd"), -1);
    EXPECT_EQ(wideCompareNarrowNoCase("ABC", u"abc"), 0);
    EXPECT_EQ(wideCompareNarrowNoCaseN("ABCx", u"abcy", 3), 0);
    EXPECT_EQ(wideCompareNarrowNoCaseN("ABCx", u"abcy", 4), -1);
}

TEST_F(WideTextTest, TrimCutAndBlank) {
    std::u16string text = u"  ab  ";
    EXPECT_EQ(wideTrim(text.data()), 1);
    // Reading through c_str() stops at the new terminator, since the string object still has its
    // old size.
    EXPECT_EQ(std::u16string(text.c_str()), u"ab");
    EXPECT_EQ(wideTrim(text.data()), 0);
    std::u16string tabs = u"\t\r\nx y\v\f";
    EXPECT_EQ(wideTrim(tabs.data()), 1);
    EXPECT_EQ(std::u16string(tabs.c_str()), u"x y");
    std::u16string wideSpace = u"\u00A0x";
    EXPECT_EQ(wideTrim(wideSpace.data()), 0);

    std::u16string lines = u"first\r\nsecond";
    EXPECT_EQ(wideCutAtLineEnd(lines.data()), 1);
    EXPECT_EQ(std::u16string(lines.c_str()), u"first");
    EXPECT_EQ(wideCutAtLineEnd(lines.data()), 0);

    EXPECT_EQ(wideIsBlank(u""), 1);
    EXPECT_EQ(wideIsBlank(u"   "), 1);
    // A tab is not blank here, although wideTrim removes it.
    EXPECT_EQ(wideIsBlank(u" \t "), 0);
}

TEST_F(WideTextTest, ClassesAndCaseFollowCRulesBelow128Only) {
    EXPECT_EQ(wideIsAscii(0x7F), 1);
    EXPECT_EQ(wideIsAscii(0x80), 0);
    EXPECT_EQ(wideIsAlpha(u'q'), 1);
    EXPECT_EQ(wideIsAlpha(u'5'), 0);
    EXPECT_EQ(wideIsAlpha(0x00E9), 0);
    EXPECT_EQ(wideIsSpace(u'\v'), 1);
    EXPECT_EQ(wideIsSpace(0x00A0), 0);
    EXPECT_EQ(wideToLower(u'Q'), u'q');
    EXPECT_EQ(wideToUpper(u'q'), u'Q');
    EXPECT_EQ(wideToUpper(u'['), u'[');
    EXPECT_EQ(wideToLower(0x00C9), 0x00C9);
    EXPECT_EQ(wideToUpper(0x00E9), 0x00E9);
}

}  // namespace
}  // namespace trellion
