/*
 * Tests the tables that let objects refer to fonts and text styles by index in a stream. When
 * writing, equal styles are merged, then fonts are stored by name and styles by font index. When
 * reading, the tables are prepared for an entry version, the font records are read, then the style
 * records that refer to them, and last the object records that refer to both. The tables are
 * shared state outside the fixture, which frees them after each test.
 */
#include "document/records/style_tables.h"

#include <gtest/gtest.h>

#include "../document_bytes.h"
#include "document/records/record_fields.h"
#include "draw/text/font_list.h"
#include "support/engine_fixture.h"
#include "support/fixed_font_source.h"

namespace trellion {
namespace {

using testing::chunk;
using testing::le16;
using testing::recordsOf;
using testing::streamBytes;
using testing::streamOver;

class StyleTablesTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Only these faces count as installed, so the font ids do not depend on the machine
        // running the tests.
        source_.faces = {{.face = u"Arial"}, {.face = u"Tahoma"}, {.face = u"Times New Roman"}};
        startFontList(&source_);
    }
    void TearDown() override {
        // The tables and the font list are cleared while source_ still exists, as members are
        // destroyed only after TearDown. The base class is torn down last, mirroring SetUp.
        freeStyleTables();
        resetFontList();
        EngineTest::TearDown();
    }
    // A font id is the position in the font list plus one.
    static int idOf(const char16_t* face) { return findFontInList(face) + 1; }
    static MfsTextStyle style(int font, int size) {
        MfsTextStyle s;
        s.font = static_cast<std::int16_t>(font);
        s.size = static_cast<std::int16_t>(size);
        s.bold = 2;
        s.italic = 1;
        s.red = 5;
        return s;
    }
    testing::FixedFontSource source_;
};

TEST_F(StyleTablesTest, EqualStylesShareOneRecordAndFontsAreWrittenByName) {
    const MfsTextStyle a = style(idOf(u"Arial"), 12);
    const MfsTextStyle b = a;
    const MfsTextStyle c = style(idOf(u"Arial"), 18);
    // a and b are equal but separate objects, so sharing index 0 shows that contents are compared
    // and not addresses. A missing style gets index -1 and takes no place in the table, which is
    // why c has index 1.
    const MfsTextStyle* styles[] = {&a, nullptr, &b, &c};
    std::int32_t indexes[4] = {};
    ASSERT_EQ(buildWriteStyleTables(styles, indexes), 0);
    EXPECT_EQ(indexes[0], 0);
    EXPECT_EQ(indexes[1], -1);
    EXPECT_EQ(indexes[2], 0);
    EXPECT_EQ(indexes[3], 1);

    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    ASSERT_EQ(writeFontsAndStyles(ref, {.formatVersion = 5}), 0);
    const auto records = recordsOf(streamBytes(ref));
    // One font record, as both styles use Arial, and two style records.
    ASSERT_EQ(records.size(), 3u);
    // Flags, "Arial" and its zero: (6 + 5) rounded down to even.
    EXPECT_EQ(records[0].tag, 1201u);
    EXPECT_EQ(records[0].body.size(), 10u);
    EXPECT_EQ(records[0].body.substr(2), std::string("Arial\0\0\0", 8));
    EXPECT_EQ(records[1].tag, 1203u);
    // Ten two-byte fields make up a style. The first is the index in the stored font table, here
    // 0, and not the font id; size, bold and italic follow, and red is the eighth.
    EXPECT_EQ(records[1].body, le16(0) + le16(12) + le16(2) + le16(1) + le16(0) + le16(0) + le16(0) +
                                   le16(5) + le16(0) + le16(0));
    EXPECT_EQ(records[2].body.substr(0, 4), le16(0) + le16(18));

    // Format version 1 stores no styles.
    freeStyleTables();
    ASSERT_EQ(buildWriteStyleTables(styles, indexes), 0);
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    ASSERT_EQ(writeFontsAndStyles(ref, {.formatVersion = 1}), 0);
    // The one record left is the font's.
    EXPECT_EQ(recordsOf(streamBytes(ref)).size(), 1u);
}

std::string fontRecord(const std::string& face) {
    std::string body = le16(0) + face + '\0';
    // The zeros are part of the record: "Arial" gives (5 + 6) rounded down to 10 bytes, of which
    // flags, name and zero byte fill 8. The result is at least the name plus five, so the name and
    // its zero byte are never cut.
    body.resize((face.size() + 6) & ~std::size_t{1}, '\0');
    return chunk(1201, body);
}

TEST_F(StyleTablesTest, ReadFontsAndStylesMapIndexesToFontIds) {
    // The nine fields after the font index, so each record below can put its own index in front.
    const std::string styleFields = le16(12) + le16(2) + le16(1) + le16(1) + le16(1) + le16(1) +
                                    le16(1) + le16(1) + le16(1);
    const std::string bytes = fontRecord("times new roman") + fontRecord("Nowhere Sans") +
                              fontRecord("Geneva") + chunk(1203, le16(0) + styleFields) +
                              chunk(1203, le16(7) + styleFields) +
                              chunk(1203, le16(1) + styleFields);
    StreamRef ref = streamOver(bytes);
    // The order matters: the entry version decides how the font table is laid out, and style
    // records turn their font index into an id through the fonts already read.
    ASSERT_EQ(prepareReadStyleTables({.entryVersion = 4}), 0);
    ASSERT_EQ(readFontRecords(ref), 0);
    ASSERT_EQ(readStyleRecords(ref), 0);
    freeStream(ref);
    // With entry version 4 the table holds just the three fonts read, the first at index 0. The
    // version 2 table further down begins with a default font instead.
    ASSERT_EQ(storedFontCount(), 3);
    // Without regard to case; Tahoma, the user-interface face, would be entry 0's copy.
    EXPECT_EQ(storedFontAt(0), idOf(u"Times New Roman"));
    EXPECT_EQ(storedFontAt(1), 1);                // not installed
    EXPECT_EQ(storedFontAt(2), sansFontIndex() + 1);
    ASSERT_EQ(storedStyleCount(), 3);
    EXPECT_EQ(storedStyleAt(0)->font, idOf(u"Times New Roman"));
    EXPECT_EQ(storedStyleAt(1)->font, idOf(u"Times New Roman"));  // index 7 of three fonts reads as 0
    EXPECT_EQ(storedStyleAt(2)->font, 1);
    EXPECT_EQ(storedStyleAt(0)->size, 12);
}

TEST_F(StyleTablesTest, ShorterAndLongerStyleRecordsKeepWhatTheyHold) {
    // All ten fields, 20 bytes. Two extra fields give code 4 and are ignored; without the last
    // field the code is 3 and blue reads as 0. In both cases the style is still added and its
    // other fields hold.
    const std::string full = le16(0) + le16(14) + le16(2) + le16(2) + le16(2) + le16(3) + le16(2) +
                             le16(9) + le16(8) + le16(7);
    struct Case {
        std::string body;
        VqdErrTag code;
        std::int16_t blue;
    };
    const Case cases[] = {
        {full, 0, 7},
        {full + le16(99) + le16(98), 4, 7},         // two newer fields
        {full.substr(0, full.size() - 2), 3, 0},    // the last field missing
    };
    for (const Case& c : cases) {
        StreamRef ref = streamOver(fontRecord("Arial") + chunk(1203, c.body));
        ASSERT_EQ(prepareReadStyleTables({.entryVersion = 4}), 0);
        ASSERT_EQ(readFontRecords(ref), 0);
        EXPECT_EQ(readStyleRecords(ref), c.code);
        freeStream(ref);
        ASSERT_EQ(storedStyleCount(), 1);
        EXPECT_EQ(storedStyleAt(0)->size, 14);
        EXPECT_EQ(storedStyleAt(0)->overMark, 3);
        EXPECT_EQ(storedStyleAt(0)->blue, c.blue);
    }
}

TEST_F(StyleTablesTest, ObjectStyleRecords) {
    const std::string fonts = fontRecord("Arial") + fontRecord("Times New Roman");
    // Font index 1 means Arial under entry version 2, since index 0 is the default font.
    const std::string styles = chunk(1203, le16(1) + le16(20) + le16(2) + le16(1) + le16(1) +
                                               le16(1) + le16(1) + le16(1) + le16(1) + le16(1));
    struct Case {
        const char* what;
        std::string record;
        VqdErrTag code;
        std::int16_t size;  // of the style afterwards; 77 is untouched
        std::int16_t font;
    };
    const int arial = idOf(u"Arial");
    // In a compact record the second field is the size and the third the font index: 3, 16, 1
    // gives size 16 in Arial. A compact record that ends early gets size 12 and font 1, and font
    // index 40, beyond the table, also gives font 1.
    const Case cases[] = {
        // Entry version 2: the default font at 0, the stored fonts from 1.
        {"index 0", chunk(2008, le16(0)), 0, 20, static_cast<std::int16_t>(arial)},
        {"a short body names entry 0", chunk(2008, ""), 0, 20, static_cast<std::int16_t>(arial)},
        {"an index beyond the table", chunk(2008, le16(5)), 4, 77, 3},
        {"compact", chunk(2006, le16(3) + le16(16) + le16(1)), 0, 16, static_cast<std::int16_t>(arial)},
        {"compact without a size", chunk(2006, le16(1)), 3, 12, 1},
        {"compact font beyond the table", chunk(2006, le16(0) + le16(9) + le16(40)), 0, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamRef ref = streamOver(fonts + styles + c.record);
        ASSERT_EQ(prepareReadStyleTables({.entryVersion = 2}), 0);
        ASSERT_EQ(readFontRecords(ref), 0);
        ASSERT_EQ(readStyleRecords(ref), 0);
        MfsTextStyle read;
        // Values that none of the accepted records produce, so a refused index can be told from
        // one that was applied.
        read.size = 77;
        read.font = 3;
        read.scriptLevel = 4;
        // The tag of a chunk is in its bytes 4 to 7. It selects the reader that fits the record.
        const bool compact = c.record.substr(4, 4) == testing::le32(2006);
        EXPECT_EQ(compact ? readCompactStyleRecord(ref, &read) : readStyleIndexRecord(ref, &read),
                  c.code);
        freeStream(ref);
        EXPECT_EQ(read.size, c.size);
        EXPECT_EQ(read.font, c.font);
        if (c.size != 77) {
            // An accepted record replaces the whole style, so the 4 set above must not survive.
            EXPECT_EQ(read.scriptLevel, 0);
        }
    }
}

TEST(RecordFields, ReadAsFarAsTheRecordGoes) {
    // Two bytes for the short, two for the flag and four for the colour use up all eight. The 99
    // is the fourth colour byte and does not enter the value.
    const std::uint8_t bytes[] = {1, 0, 0, 0, 10, 20, 30, 99};
    ConstFieldCursor cursor{sizeof bytes, bytes};
    std::int16_t value = 0;
    std::int32_t flag = 7;
    std::uint32_t color = 0;
    ASSERT_TRUE(readShortField(cursor, &value));
    ASSERT_TRUE(readFlagField(cursor, &flag));
    ASSERT_TRUE(readColorField(cursor, &color));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(color, 10u + 20u * 256 + 30u * 65536);
    EXPECT_FALSE(readShortField(cursor, &value));
    // A read past the end must leave the earlier value alone, which lets callers set defaults
    // beforehand.
    EXPECT_EQ(value, 1);

    std::uint8_t out[6] = {};
    FieldCursor writer{sizeof out, out};
    ASSERT_TRUE(writeFlagField(writer, 5));
    ASSERT_TRUE(writeColorField(writer, 0xFF030201));
    // Flag and colour have filled the six bytes, so the double finds no room and must be refused
    // without moving the cursor.
    EXPECT_FALSE(writeDoubleField(writer, 1.0));
    EXPECT_EQ(writer.left, 0u);
    // A flag is stored as 1 for a nonzero value such as 5. The colour starts at byte 2 with its
    // lowest byte, and its top byte 0xFF is written as 0 at byte 5.
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[5], 0);
    EXPECT_EQ(out[2], 1);
}

}  // namespace
}  // namespace trellion
