/*
 * Tests text conversion between 8-bit code pages, UTF-8 and UTF-16 in two forms. One converts into
 * a buffer of the caller, who first measures with a null destination and then passes the room
 * available. The other replaces an allocated block by its UTF-16 text through the caller's
 * pointer, and must leave that block as it was when memory runs out.
 */
#include "document/records/text_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/encodings/text_encoding.h"
#include "core/memory/memory_reserve.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using TextConversionTest = testing::EngineTest;

constexpr int kWestern = kFallbackTextEncoding;   // code page 1252
constexpr int kCyrillic = 5;                       // code page 1251
constexpr int kWide = kUtf16TextEncoding;

std::vector<char> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};  // exactly the text, no terminator
}

struct Conversion {
    const char* what;
    int from;
    std::string source;  // bytes; for UTF-16 the little-endian units
    int to;
    std::string expected;
    int lossy;
};

TEST_F(TextConversionTest, ConvertsBetweenCodePagesAndUtf16) {
    // The explicit length is needed because the text contains zero bytes.
    const std::string wideCafe("c\0a\0f\0\xe9\0", 8);
    // Expected UTF-16 is given low byte first: byte 0x80 of code page 1252 is U+20AC, so AC 20.
    // The e acute has no form in code page 1251 and becomes '?', while the z after it is kept.
    const Conversion cases[] = {
        {"8-bit to UTF-16", kWestern, "caf\xe9", kWide, wideCafe, 0},
        {"UTF-16 copied", kWide, wideCafe, kWide, wideCafe, 0},
        {"UTF-16 to 8-bit", kWide, wideCafe, kWestern, "caf\xe9", 0},
        {"no form in the code page", kWide, std::string("a\0\x2d\x4e", 4), kWestern, "a?", 1},
        {"Cyrillic to UTF-16", kCyrillic, "\xc0", kWide, std::string("\x10\x04", 2), 0},
        {"8-bit to another 8-bit", kWestern, "\xe9z", kCyrillic, "?z", 1},
        {"the euro sign of 1252", kWestern, "\x80", kWide, std::string("\xac\x20", 2), 0},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<char> source = bytesOf(c.source);
        // Counts and results are in units, not bytes: a UTF-16 unit is two bytes, so the 8 bytes
        // of wideCafe count as 4.
        const std::size_t count = c.from == kWide ? source.size() / 2 : source.size();
        int lossy = 0;
        const std::size_t measured =
            convertTextCodePage(nullptr, 0, &lossy, c.to, source.data(), c.from, count);
        const std::size_t unit = c.to == kWide ? 2 : 1;
        ASSERT_EQ(measured * unit, c.expected.size());
        std::vector<char> out(measured * unit);
        // Cleared again so that the flag checked below comes from the converting call and not from
        // measuring.
        lossy = 0;
        EXPECT_EQ(convertTextCodePage(out.data(), measured, &lossy, c.to, source.data(), c.from,
                                      count),
                  measured);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.expected);
        EXPECT_EQ(lossy, c.lossy);
        // One unit short of room: nothing is written.
        if (measured > 0) {
            EXPECT_EQ(convertTextCodePage(out.data(), measured - 1, nullptr, c.to, source.data(),
                                          c.from, count),
                      0u);
        }
    }
}

void* allocatedCopy(const std::string& bytes) {
    // The block must come from this allocator, as the conversion may replace it and the result is
    // released with freeWithReserve. Empty text still gets one byte, so there is a block to
    // replace.
    void* block = allocWithReserve(bytes.size() > 0 ? bytes.size() : 1, 0);
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

TEST_F(TextConversionTest, ReplacesAnAllocatedTextByItsWideForm) {
    struct Case {
        int encoding;
        std::string bytes;
        bool terminate;
        std::u16string expected;
    };
    const Case cases[] = {
        {kWestern, "caf\xe9", true, u"caf\u00e9"},
        {kWestern, "ab", false, u"ab"},
        {kWestern, "", true, u""},
        // UTF-16 bytes: an odd last byte is not half a character to read on.
        {kWide, std::string("x\0y\0z", 5), true, u"xy"},
        {kUtf8TextEncoding, "\xc3\xa9", true, u"\u00e9"},
    };
    for (const Case& c : cases) {
        void* text = allocatedCopy(c.bytes);
        // A start value no case expects, so a count that was not set would be noticed.
        std::size_t characters = 99;
        int lossy = 0;
        ASSERT_EQ(convertTextToUtf16(c.encoding, c.bytes.size(), &text, c.terminate, &characters,
                                     &lossy),
                  1);
        EXPECT_EQ(characters, c.expected.size());
        // Taken only after the call, because the conversion may have moved the text to another
        // block.
        const auto* wide = static_cast<const char16_t*>(text);
        // Built from the count and not up to a zero, since one case asks for no terminator. The
        // five UTF-16 bytes give 5 / 2 = 2 characters.
        EXPECT_EQ(std::u16string(wide, characters), c.expected);
        if (c.terminate) {
            EXPECT_EQ(wide[characters], 0);
        }
        freeWithReserve(text);
    }
}

TEST_F(TextConversionTest, OutOfMemoryLeavesTheTextAndCountsItsBytes) {
    // Has to be allocated before the hook is set, which refuses every request.
    void* text = allocatedCopy("abc");
    void* const before = text;
    std::size_t characters = 0;
    setHeapRefusalHook([](std::size_t) { return true; });
    // Gives up the reserve as well, so the conversion cannot fall back on it.
    releaseMemoryReserve();
    // Not an ASSERT, which would leave the test on failure with the hook still set.
    EXPECT_EQ(convertTextToUtf16(kWestern, 3, &text, true, &characters, nullptr), 0);
    setHeapRefusalHook(nullptr);
    EXPECT_EQ(text, before);
    // On failure the count is in bytes of the unchanged text, so pointer and count still belong
    // together.
    EXPECT_EQ(characters, 3u);
    EXPECT_EQ(std::memcmp(text, "abc", 3), 0);
    freeWithReserve(text);
}

}  // namespace
}  // namespace trellion
