/*
 * Writes sketches to record streams and reads them back, and feeds hand-built streams to the
 * reader, to pin down what a page or tool keeps and which result code a malformed stream gives. A
 * sketch travels as a string of chunks: a header record, then objects and settings, then an end
 * record. The fixture supplies both directions and the document that receives what is read.
 * Objects are recognised by the number in their traced field, since the sketch read back is
 * compared by content and not by address.
 */
#include "document/records/sketch_records.h"

#include <gtest/gtest.h>

#include "../document_fixture.h"
#include "model/update/selection.h"

namespace trellion {
namespace {

using testing::chunk;
using testing::le32;
using testing::recordsOf;
using testing::sketchHeader;

using testing::kPageInfo;
using testing::kToolInfo;

class SketchRecordsTest : public testing::DocumentTest {
  protected:
    // The base method of the same name is hidden by this one, so the call has to be qualified.
    // Deriving the format info from the page flag keeps the two from disagreeing.
    std::string writtenSketch(Sketch* sketch, bool page, VqdErrTag* code) {
        return DocumentTest::writtenSketch(sketch, page, page ? kPageInfo : kToolInfo, code);
    }
    Sketch* readBack(const std::string& bytes, const StreamFormatInfo& info, VqdErrTag* code) {
        return readSketchInto(document_, bytes, info, code);
    }
    // Created with the fixture, before SetUp runs. It receives every sketch that readBack reads,
    // also when one test reads several.
    DocumentRecord* document_ = newTestDocument();
};

TEST_F(SketchRecordsTest, APageKeepsWhatItsRecordsCarry) {
    // Written from a document of its own, so the page read back keeps its id.
    Sketch* page = addPage(newTestDocument(), {1, 2, 3, 4});
    setSketchName(u"Page \u00e9", page);
    page->labelCounters[0] = {7, 2, 0};
    page->prefs.traceFade = 9;
    page->prefs.lengthUnit = 2;
    GObj* third = page->firstObject->next->next;
    // The slot refers to an object of its own sketch, so after reading it must lead to the third
    // object of the new sketch. Marker 3 proves that below.
    page->markSlots[24] = {third, 3};
    {
        CurrentSketchScope scope(page);
        // The fourth object is selected before the first, so the selection list to be stored runs
        // 1, 4. The scope makes this page current while selecting and ends before the page is
        // written.
        selectGObj(page->firstObject->next->next->next);
        selectGObj(page->firstObject);
    }
    VqdErrTag code = 0;
    const std::string bytes = writtenSketch(page, true, &code);
    ASSERT_EQ(code, 0);
    Sketch* read = readBack(bytes, kPageInfo, &code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(markersOf(read), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::u16string(read->name), u"Page \u00e9");
    EXPECT_EQ(read->pageId, page->pageId);
    EXPECT_EQ(read->labelCounters[0].position, 7);
    EXPECT_EQ(read->labelCounters[0].round, 2);
    EXPECT_EQ(read->prefs.traceFade, 9);
    EXPECT_EQ(read->prefs.lengthUnit, 2);
    ASSERT_NE(read->markSlots[24].object, nullptr);
    EXPECT_EQ(read->markSlots[24].object->traced, 3);
    // Newest first, as selected: the first object, then the fourth.
    ASSERT_NE(read->firstSelected, nullptr);
    EXPECT_EQ(read->firstSelected->traced, 1);
    EXPECT_EQ(read->firstSelected->nextSelected->traced, 4);

    // Fading turned off keeps its speed in a page as in the preferences.
    page->prefs.traceFade = -9;
    // writtenSketch finishes before readBack starts, because its result is an argument. The code
    // checked below is therefore the reader's.
    read = readBack(writtenSketch(page, true, &code), kPageInfo, &code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read->prefs.traceFade, -9);
}

TEST_F(SketchRecordsTest, ObjectsLeftOutAreCountedOutOfTheHeader) {
    // Objects marked -1 are the ones the writer leaves out, so two of the four remain.
    Sketch* page = addPage(document_, {1, -1, 3, -1});
    {
        CurrentSketchScope scope(page);
        // The third object on the page is the second one stored. A reference by position has to
        // follow the objects really written, or marker 3 would not come back as the selected one.
        selectGObj(page->firstObject->next->next);
    }
    VqdErrTag code = 0;
    const std::string bytes = writtenSketch(page, true, &code);
    EXPECT_EQ(code, 13);
    const auto records = recordsOf(bytes);
    ASSERT_EQ(records[0].tag, 1000u);
    // The object count sits at bytes 24 to 27 of the header body. It must be 2 and not 4, since a
    // count beyond the objects stored gives code 40 in the case table below.
    EXPECT_EQ(records[0].body.substr(24, 4), le32(2));
    // code still holds 13 from writing, so the 0 expected next also shows that reading sets it
    // anew.
    Sketch* read = readBack(bytes, kPageInfo, &code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(markersOf(read), (std::vector<std::int32_t>{1, 3}));
    ASSERT_NE(read->firstSelected, nullptr);
    EXPECT_EQ(read->firstSelected->traced, 3);
}

TEST_F(SketchRecordsTest, RecordsInTheWrongPlaceOrOfTheWrongSize) {
    // The smallest object these cases use: a 2000 record with a marker and an empty 2007 record
    // that closes it.
    const std::string object = chunk(2000, le32(5)) + chunk(2007, "");
    const std::string end = chunk(1001, "");
    struct Case {
        const char* what;
        std::string bytes;
        StreamFormatInfo info;
        VqdErrTag code;
    };
    // sketchHeader takes the object count second and yields 36 bytes. Four more bytes give only
    // code 4, while a cut to 30 gives 40 although the count is still there. Pages run from record
    // 1000 to 1001 and tools from 1002 to 1003, so a page closed by 1003 has no end record. Record
    // 1204 holds a count and then object numbers starting at 1: with two objects, 2, 1, 1 names
    // the first twice and gives 40.
    const Case cases[] = {
        {"a selection before the first object",
         chunk(1000, sketchHeader(0x8001, 1)) + chunk(9000, le32(1)) + object + end, kPageInfo, 4},
        {"a header of 40 bytes", chunk(1000, sketchHeader(0x8001) + le32(0)) + end, kPageInfo, 4},
        {"a header of 30 bytes", chunk(1000, sketchHeader(0x8001).substr(0, 30)) + end, kPageInfo,
         40},
        {"a tool without givens", chunk(1002, sketchHeader(0)) + chunk(1003, ""), kToolInfo, 40},
        {"a tool with too few givens",
         chunk(1002, sketchHeader(0, 1)) + object + chunk(1204, le32(0)) + chunk(1003, ""),
         kToolInfo, 40},
        {"a tool with its givens",
         chunk(1002, sketchHeader(0, 1)) + object + chunk(1204, le32(1) + le32(1)) + chunk(1003, ""),
         kToolInfo, 0},
        {"a tool naming one given twice and another not at all",
         chunk(1002, sketchHeader(0, 2)) + object + object +
             chunk(1204, le32(2) + le32(1) + le32(1)) + chunk(1003, ""),
         kToolInfo, 40},
        {"a chosen system of 2 bytes",
         chunk(1000, sketchHeader(0x8001, 1)) + object + chunk(9005, "\1\0") + end, kPageInfo, 40},
        {"picture records outside an object",
         chunk(1000, sketchHeader(0x8001)) + chunk(8001, "") + end, kPageInfo, 4},
        {"label states of entry version 1 in a later entry",
         chunk(1000, sketchHeader(0x8001)) + chunk(1200, std::string(78, '\0')) + end, kPageInfo,
         40},
        {"no end record", chunk(1000, sketchHeader(0x8001, 1)) + object + chunk(1003, ""),
         kPageInfo, 40},
        {"the stream ends among the objects", chunk(1000, sketchHeader(0x8001, 2)) + object,
         kPageInfo, 12},
        {"the stream ends before any object", chunk(1000, sketchHeader(0x8001, 2)), kPageInfo, 14},
        {"not a sketch", chunk(1001, ""), kPageInfo, 40},
        {"an empty name", chunk(1000, sketchHeader(0x8001)) + chunk(1100, "") + end, kPageInfo, 40},
        {"a name without its zero byte", chunk(1000, sketchHeader(0x8001)) + chunk(1100, "ab") + end,
         kPageInfo, 40},
        {"a count beyond the objects stored", chunk(1000, sketchHeader(0x8001, 0xFFFFFFFF)) +
                                                   object + end,
         kPageInfo, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VqdErrTag code = 0;
        Sketch* read = readBack(c.bytes, c.info, &code);
        EXPECT_EQ(code, c.code);
        // Codes that isErrorCode does not count as errors must still come with a sketch, the
        // others with a null pointer.
        EXPECT_EQ(read == nullptr, isErrorCode(c.code));
    }
}

TEST_F(SketchRecordsTest, ComponentColoursOnlyForTheirComponents) {
    const std::string end = chunk(1001, "");
    VqdErrTag code = 0;
    // The body is a two-byte component number and four colour bytes, lowest first: 3, then 11 22
    // 33 00, gives 0x332211. The length 6 is passed because a plain literal would end at its first
    // zero byte. The entry for component 9 must be passed over with the code still 0.
    Sketch* read = readBack(chunk(1000, sketchHeader(0x8001)) +
                                chunk(9003, std::string("\3\0\x11\x22\x33\0", 6)) +
                                chunk(9003, std::string("\x9\0\x44\x55\x66\0", 6)) + end,
                            kPageInfo, &code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read->prefs.componentColors[3], 0x332211u);
    EXPECT_NE(read->prefs.componentColors[9], 0x665544u);
}

}  // namespace
}  // namespace trellion

namespace trellion {
namespace {

// Until object records are there, the product leaves objects out when
// writing (13) and passes them over when reading (12).
TEST_F(SketchRecordsTest, WithoutObjectRecordsObjectsAreLeftOutAndPassedOver) {
    Sketch* page = addPage(document_, {1, 2});
    // Has to come before writing, since both the write and the read below must run without object
    // services.
    setSketchRecordServices({});
    VqdErrTag code = 0;
    const std::string bytes = writtenSketch(page, true, &code);
    EXPECT_EQ(code, 13);
    EXPECT_EQ(recordsOf(bytes)[0].body.substr(24, 4), le32(0));

    // The first object carries an extra 2003 record, so passing over an object means going on to
    // its 2007 record and not just dropping one chunk. The end record must still be found after
    // both.
    const std::string stored = chunk(1000, sketchHeader(0x8001, 2)) + chunk(2000, le32(1)) +
                               chunk(2003, "xyz") + chunk(2007, "") + chunk(2000, le32(2)) +
                               chunk(2007, "") + chunk(1001, "");
    Sketch* read = readBack(stored, kPageInfo, &code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 12);
    EXPECT_EQ(read->firstObject, nullptr);
}

}  // namespace
}  // namespace trellion
