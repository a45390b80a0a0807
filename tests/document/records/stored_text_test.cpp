/*
 * Checks how text and colour lists are packed into the bytes of a document and unpacked again. A
 * stored string is a two-byte length, the encoded text, a zero byte and, where needed, a pad byte
 * that makes the size even. The packing calls are used in two passes: a null destination returns
 * the size, then a buffer of that size is filled.
 */
#include "document/records/stored_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/encodings/text_encoding.h"
#include "core/memory/memory_reserve.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using StoredTextTest = testing::EngineTest;

constexpr int kWestern = kFallbackTextEncoding;

TEST_F(StoredTextTest, StoredStringsRoundTripWithTheirSizesAndPad) {
    const std::u16string texts[] = {u"", u"a", u"ab", u"abc", u"caf\u00e9"};
    // Two length bytes, the text and its zero byte, rounded up to even: "ab" takes 2 + 2 + 1 = 5,
    // so 6, while "abc" takes exactly 6.
    const std::size_t sizes[] = {4, 4, 6, 6, 8};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        int lossy = 0;
        const std::size_t size = convertToDocumentCodePage(kWestern, texts[i], &lossy, nullptr, 0);
        ASSERT_EQ(size, sizes[i]);
        // Filling with 0xEE makes a zero byte or pad that was not written show up. For "ab" the
        // zero byte is at index 4 and the pad at index 5.
        std::vector<unsigned char> stored(size, 0xEE);  // exactly the stored size
        EXPECT_EQ(convertToDocumentCodePage(kWestern, texts[i], &lossy, stored.data(), 0), size);
        EXPECT_EQ(stored[0], texts[i].size());
        EXPECT_EQ(stored[2 + texts[i].size()], 0);
        EXPECT_EQ(stored.back(), 0);
        std::u16string back;
        EXPECT_EQ(readStoredString(&back, stored.data(), stored.size(), kWestern, &lossy), size);
        EXPECT_EQ(back, texts[i]);
        EXPECT_EQ(lossy, 0);
    }
}

TEST_F(StoredTextTest, CharactersWithoutAFormSetTheLossFlag) {
    int lossy = 0;
    std::vector<unsigned char> stored(
        convertToDocumentCodePage(kWestern, u"a\u4e2d", &lossy, nullptr, 0));
    convertToDocumentCodePage(kWestern, u"a\u4e2d", &lossy, stored.data(), 0);
    EXPECT_EQ(lossy, 1);
    // Index 3 is the second character, after two length bytes and the 'a'.
    EXPECT_EQ(stored[3], '?');

    // Only a count of the text is stored.
    lossy = 0;
    EXPECT_EQ(convertToDocumentCodePage(kWestern, u"a\u4e2d", &lossy, nullptr, 1), 4u);
    EXPECT_EQ(lossy, 0);
}

TEST_F(StoredTextTest, AStoredStringRunsToItsZeroByteWhateverItsLengthSays) {
    struct Case {
        std::vector<unsigned char> stored;
        std::size_t available;
        std::u16string text;
        std::size_t size;  // 0: refused
    };
    // The size returned follows from the zero byte: with length 9 but a zero at index 3, the
    // string ends there and takes 4 bytes. The second case has a zero at index 2, but only 2 bytes
    // are available, so it must not be seen.
    const Case cases[] = {
        {{5, 0, 'a', 'b'}, 4, u"", 0},                   // no zero byte
        {{0, 0, 0, 0}, 2, u"", 0},                       // cut before its zero byte
        {{1, 0, 'a', 'b', 0, 0}, 6, u"ab", 6},           // length too small
        {{9, 0, 'a', 0, 'x', 'y', 0, 0}, 8, u"a", 4},    // length too large
        {{3, 0, 'a', 'b', 'c', 0}, 6, u"abc", 6},        // the last string's pad may be missing
    };
    for (const Case& c : cases) {
        std::u16string out;
        EXPECT_EQ(readStoredString(&out, c.stored.data(), c.available, kWestern, nullptr), c.size);
        if (c.size != 0) {
            EXPECT_EQ(out, c.text);
        }
    }
}

TEST_F(StoredTextTest, TextTooLongForAStoredStringIsCutAtACharacter) {
    int lossy = 0;
    // 70000 characters exceed what a two-byte length can express, 65535. The loss flag must be set
    // although this call only measures.
    const std::u16string text(70000, u'x');
    EXPECT_EQ(convertToDocumentCodePage(kWestern, text, &lossy, nullptr, 0),
              storedStringSize(kLongestStoredStringBytes));
    EXPECT_EQ(lossy, 1);
}

TEST(LineBreaks, EveryKindBecomesCrLf) {
    EXPECT_EQ(normalizeLineBreaks(u"a\rb\nc\r\nd"), u"a\r\nb\r\nc\r\nd");
    // A line feed followed by a carriage return is two breaks, not one pair.
    EXPECT_EQ(normalizeLineBreaks(u"\n\r"), u"\r\n\r\n");
    EXPECT_EQ(normalizeLineBreaks(u""), u"");
}

TEST_F(StoredTextTest, ColourListsUnpackAtMostSixteenAndPackBack) {
    // Four bytes of count, then four per colour. Colour 3 has the bytes 03 00 80 7F and unpacks to
    // 0x800003, its last byte dropped; packing writes 0 in that place.
    std::vector<unsigned char> packed(4 + 4 * 20);
    packed[0] = 20;
    for (int i = 0; i < 20; ++i) {
        packed[4 + 4 * i] = static_cast<unsigned char>(i);
        packed[4 + 4 * i + 2] = 0x80;
        packed[4 + 4 * i + 3] = 0x7F;  // the fourth byte is not a colour
    }
    ColorList* list = unpackColorList(packed.data(), packed.size());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 16);
    EXPECT_EQ(colorListColors(list)[3], 0x800003u);
    std::vector<unsigned char> repacked(packColorList(*list, nullptr));
    EXPECT_EQ(repacked.size(), 4u + 64u);
    packColorList(*list, repacked.data());
    EXPECT_EQ(repacked[4 + 4 * 3], 3);
    EXPECT_EQ(repacked[4 + 4 * 3 + 3], 0);
    freeWithReserve(list);

    packed[0] = 0;
    EXPECT_EQ(unpackColorList(packed.data(), packed.size()), nullptr);
    packed[0] = 9;  // more than the bytes hold
    // Twelve bytes leave room for (12 - 4) / 4 = 2 colours, so the count of 9 is cut to 2.
    list = unpackColorList(packed.data(), 12);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 2);
    freeWithReserve(list);
}

}  // namespace
}  // namespace trellion
