/*
 * Converts text between numbered encodings and UTF-16, each number leading to a code page through
 * a table. The two helpers let the converter allocate the result, copy it and free it; other tests
 * pass null to measure, or a buffer of their own. Results are checked together with the lossy or
 * used-default flag, because a conversion may succeed with substitute characters. The default
 * encoding is shared state that encodings without a code page depend on.
 */
#include "core/encodings/text_encoding.h"

#include <array>
#include <string>

#include "core/encodings/code_page_converter.h"
#include "core/memory/memory_reserve.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

class TextEncodingTest : public testing::EngineTest {};

std::u16string toWide(int encoding, const std::string& bytes, int* lossy = nullptr) {
    char16_t* converted = nullptr;
    // Capacity 0 with a null target pointer asks for an allocated result. The byte count is
    // explicit, so the input needs no closing zero.
    const int units = encodedTextToWide(encoding, 0, bytes.data(), static_cast<int>(bytes.size()),
                                        &converted, lossy);
    // An empty or failed conversion leaves the pointer null, so an empty literal takes its place
    // with a count of 0.
    std::u16string text(converted != nullptr ? converted : u"", static_cast<std::size_t>(units));
    freeWithReserve(converted);
    return text;
}

std::string toBytes(int encoding, const std::u16string& text, int* usedDefault = nullptr) {
    char* converted = nullptr;
    // The capacity follows the output pointer here, while encodedTextToWide takes it second.
    const int bytes = wideToEncodedText(encoding, text.data(), static_cast<int>(text.size()),
                                        &converted, 0, usedDefault);
    std::string result(converted != nullptr ? converted : "", static_cast<std::size_t>(bytes));
    freeWithReserve(converted);
    return result;
}

TEST_F(TextEncodingTest, TableRowsAndTheDefaultEncoding) {
    const auto table = textEncodingTable();
    int withCodePage = 0;
    for (const TextEncodingRow& row : table) {
        withCodePage += row.codePage != 0 ? 1 : 0;
        // A row without a code page must not be offered; the reverse is allowed, as row 9 has one
        // and is not offered.
        EXPECT_TRUE(row.codePage != 0 || row.offered == 0);
    }
    EXPECT_EQ(withCodePage, 85);
    EXPECT_EQ(table[2].codePage, 10000u);
    EXPECT_EQ(table[3].codePage, 1252u);
    EXPECT_EQ(table[3].offered, 1u);
    EXPECT_EQ(table[9].codePage, 65001u);
    EXPECT_EQ(table[9].offered, 0u);
    EXPECT_EQ(table[69].codePage, 28605u);
    EXPECT_EQ(table[69].offered, 0u);
    EXPECT_EQ(table[129].codePage, 21866u);
    EXPECT_EQ(table[134].codePage, 0u);

    EXPECT_EQ(currentTextLanguageIndex(), 3);
    EXPECT_EQ(defaultTextEncoding(), 3);
}

TEST_F(TextEncodingTest, EncodingsWithoutACodePageUseTheDefaultOne) {
    for (const int encoding : {0, 1, 200, -1, 135}) {
        EXPECT_EQ(textEncodingCodePage(encoding), 1252u) << encoding;
        EXPECT_EQ(toWide(encoding, "\xE9"), u"\u00E9") << encoding;
    }
    // Byte E9 tells the pages apart: U+00E9 in 1252, U+0439 in 1251. Encoding 3 has its own page
    // and ignores the new default.
    setDefaultTextEncoding(5);
    EXPECT_EQ(textEncodingCodePage(0), 1251u);
    EXPECT_EQ(toWide(200, "\xE9"), u"\u0439");
    EXPECT_EQ(toWide(3, "\xE9"), u"\u00E9");

    // A default row without a code page falls back to the system's.
    for (const int fallback : {0, 1, 6, 7}) {
        setDefaultTextEncoding(fallback);
        EXPECT_EQ(textEncodingCodePage(0), 1252u) << fallback;
        EXPECT_EQ(toWide(1, "\xE9"), u"\u00E9") << fallback;
    }
}

TEST_F(TextEncodingTest, CodePagesThatTakeNoFlags) {
    for (const std::uint32_t page : {42u, 50220u, 50221u, 50222u, 50225u, 50227u, 50229u, 52936u,
                                     54936u, 57002u, 57011u, 65000u, 65001u}) {
        EXPECT_EQ(codePageTakesNoFlags(page), 1) << page;
    }
    // Near misses: 57001 and 57012 lie just outside 57002 and 57011, and 50223 sits between pages
    // that take no flags.
    for (const std::uint32_t page : {0u, 1252u, 50223u, 57001u, 57012u, 932u}) {
        EXPECT_EQ(codePageTakesNoFlags(page), 0) << page;
    }
}

// The text and bytes must convert into each other exactly, so only lossless pairs fit here.
struct RoundTrip {
    int encoding;
    std::u16string text;
    std::string bytes;
};

TEST_F(TextEncodingTest, ConvertsBothWaysThroughTheRowsCodePage) {
    // Some rows reach past one byte per character: in 86 the second character ends in a byte that
    // is also '{', 112 must switch back to ASCII with a closing escape sequence, and the last row
    // turns a surrogate pair into four bytes.
    const RoundTrip cases[] = {
        {3, u"caf\u00E9\u20AC", "caf\xE9\x80"},
        {5, u"\u0439", "\xE9"},
        {2, u"\u00E9", "\x8E"},
        {13, u"\u03A9", "\xD9"},
        {84, u"\u0416", "\x86"},
        {86, u"\u65E5\u672C", "\x93\xFA\x96{"},
        {124, u"\u0416", "\xF6"},
        {106, u"\u4E2D", "\xD6\xD0"},
        {112, u"a\u65E5", "a\x1B$BF|\x1B(B"},
        {kUtf8TextEncoding, u"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
    };
    for (const RoundTrip& c : cases) {
        // Starting at -1 shows that the converter itself writes the 0.
        int lossy = -1;
        int usedDefault = -1;
        EXPECT_EQ(toWide(c.encoding, c.bytes, &lossy), c.text) << c.encoding;
        EXPECT_EQ(lossy, 0) << c.encoding;
        EXPECT_EQ(toBytes(c.encoding, c.text, &usedDefault), c.bytes) << c.encoding;
        EXPECT_EQ(usedDefault, 0) << c.encoding;
    }
}

TEST_F(TextEncodingTest, MeasuresAllocatesOrFillsTheCallersBuffer) {
    const std::string bytes = "abc\xE9";
    const int count = static_cast<int>(bytes.size());
    EXPECT_EQ(encodedTextToWide(3, 0, bytes.data(), count, nullptr, nullptr), 4);

    std::array<char16_t, 8> buffer;
    buffer.fill(u'#');
    char16_t* into = buffer.data();
    EXPECT_EQ(encodedTextToWide(3, 8, bytes.data(), count, &into, nullptr), 4);
    // The fifth unit is still '#': no closing zero is added to a caller's buffer.
    EXPECT_EQ(std::u16string(buffer.data(), 5), u"abc\u00E9#");
    // Three units can't hold four, and the result is 0 rather than a shortened count.
    EXPECT_EQ(encodedTextToWide(3, 3, bytes.data(), count, &into, nullptr), 0);

    char16_t* nothing = nullptr;
    EXPECT_EQ(encodedTextToWide(3, 0, bytes.data(), 0, &nothing, nullptr), 0);
    EXPECT_EQ(nothing, nullptr);

    EXPECT_EQ(wideToEncodedText(3, u"abc\u00E9", 4, nullptr, 0, nullptr), 4);
    std::array<char, 3> small{};
    char* smallBuffer = small.data();
    EXPECT_EQ(wideToEncodedText(3, u"abc\u00E9", 4, &smallBuffer, 3, nullptr), 0);
}

TEST_F(TextEncodingTest, InvalidInputIsReadLenientlyAndReportedLossy) {
    int lossy = 0;
    // The literal is split because "\xFFb" would be read as a single hex escape.
    EXPECT_EQ(toWide(kUtf8TextEncoding,
                     "a\xFF"
                     "b",
                     &lossy),
              u"a\uFFFDb");
    EXPECT_EQ(lossy, 1);

    // Through the raw conversion: a given flag turns the strict try on.
    std::array<char16_t, 8> buffer{};
    lossy = 0;
    // C3 opens a two-byte sequence that '(' can't continue, so C3 alone is replaced and '('
    // survives: three units.
    EXPECT_EQ(multiByteToWide(buffer.data(), 3, 65001, "a\xC3(", 8, &lossy), 3);
    EXPECT_EQ(lossy, 1);
    EXPECT_EQ(std::u16string(buffer.data(), 3), u"a\uFFFD(");
    EXPECT_EQ(multiByteToWide(buffer.data(), 2, 65001, "ok", 8, nullptr), 2);
    EXPECT_EQ(multiByteToWide(buffer.data(), 0, 65001, "ok", 8, &lossy), 0);
    // The same text converts with flag 8 but is refused with flag 1.
    EXPECT_EQ(multiByteToWide(buffer.data(), 2, 65001, "ok", 1, nullptr), 0);
}

TEST_F(TextEncodingTest, ATrailingZeroByteStaysATrailingZeroUnit) {
    std::array<char16_t, 8> buffer;
    buffer.fill(u'#');
    int lossy = 0;
    // The count of 4 takes in the literal's closing zero. The '#' filler proves that the zero was
    // written, and the explicit length keeps it in the expected string.
    EXPECT_EQ(multiByteToWide(buffer.data(), 4, 1252, "ab\xE9", 8, &lossy), 4);
    EXPECT_EQ(std::u16string(buffer.data(), 4), std::u16string(u"ab\u00E9\0", 4));
    EXPECT_EQ(lossy, 0);
}

TEST_F(TextEncodingTest, CharactersWithoutAFormBecomeTheDefaultCharacter) {
    int usedDefault = 0;
    EXPECT_EQ(toBytes(3, u"a\u03A9b", &usedDefault), "a?b");
    EXPECT_EQ(usedDefault, 1);
    // Two UTF-16 units form this one character, so it gives one '?', not two.
    EXPECT_EQ(toBytes(3, u"\U0001F600", &usedDefault), "?");
    EXPECT_EQ(usedDefault, 1);
    // UTF-8 takes no flags: a lone surrogate becomes U+FFFD, not reported.
    EXPECT_EQ(toBytes(kUtf8TextEncoding, std::u16string(1, char16_t{0xD800}), &usedDefault),
              "\xEF\xBF\xBD");
    // The flag was 1 from the call before, so it must be cleared as well as set.
    EXPECT_EQ(usedDefault, 0);
}

TEST_F(TextEncodingTest, EveryCodePageWithAConverterNameConvertsHere) {
    // Catches a machine whose C library lacks the converter modules.
    int available = 0;
    for (const TextEncodingRow& row : textEncodingTable()) {
        if (codePageConverterName(row.codePage) != nullptr) {
            EXPECT_TRUE(codePageAvailable(row.codePage)) << row.codePage;
            ++available;
        }
    }
    // Without a fixed count the loop would also pass if no row had a converter name. It counts
    // rows, not distinct pages.
    EXPECT_EQ(available, 55);
}

TEST_F(TextEncodingTest, ACodePageThisMachineCannotConvertGivesNothingAndSaysSo) {
    // Encoding 14 is the Macintosh Japanese page; the C library has no converter.
    ASSERT_FALSE(codePageAvailable(10001));
    EXPECT_TRUE(codePageAvailable(1252));
    int lossy = 0;
    EXPECT_EQ(toWide(14, "abc", &lossy), u"");
    // The flag tells this failure from an empty input, which also gives an empty text.
    EXPECT_EQ(lossy, 1);
    int usedDefault = 0;
    EXPECT_EQ(toBytes(14, u"abc", &usedDefault), "");
    EXPECT_EQ(usedDefault, 1);
    EXPECT_EQ(codePageConverterName(52936), nullptr);
}

}  // namespace
}  // namespace trellion
