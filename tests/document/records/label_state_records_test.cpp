/*
 * Checks how the label counters of a page, a position and a round for each label sequence, are
 * stored in records and read back. Pages get counters that can be told apart, are written in a
 * given entry version, read into a sketch and written again, so that both the values and the bytes
 * have to survive. The last test feeds hand-built records to the reader to pin down its result
 * codes.
 */
#include "document/records/label_state_records.h"

#include <gtest/gtest.h>

#include "../document_fixture.h"
#include "document/records/sketch_records.h"
#include "mathtext/labels/label_sequences.h"
#include "model/sketch/sketch.h"

namespace trellion {
namespace {

using testing::chunk;
using testing::kPageInfo;
using testing::le16;
using testing::recordsOf;
using testing::sketchHeader;

constexpr StreamFormatInfo kFirstEntryInfo{.entryKind = 1, .textEncoding = 9, .entryVersion = 1,
                                           .formatVersion = 1};

// A counter distinct in every sequence and page, inside the stored range.
LabelCounter counterFor(int page, int sequence) {
    // Positions alone repeat across pages, since page 1 with sequence 10 and page 2 with sequence
    // 0 both give 20; the rounds, 110 and 200, keep the two counters distinct.
    return {.position = 10 * page + sequence, .round = 100 * page + sequence, .numbered = 1};
}

void giveCounters(Sketch* page, int pageNumber) {
    for (int sequence = 0; sequence < kLabelSequenceCount; ++sequence) {
        page->labelCounters[static_cast<std::size_t>(sequence)] = counterFor(pageNumber, sequence);
    }
}

class LabelStateRecordsTest : public testing::DocumentTest {
  protected:
    std::string writtenPage(Sketch* page, const StreamFormatInfo& info, VqdErrTag* code) {
        return writtenSketch(page, true, info, code);
    }
    Sketch* readPage(const std::string& bytes, const StreamFormatInfo& info, VqdErrTag* code) {
        return readSketchInto(document_, bytes, info, code);
    }
    DocumentRecord* document_ = newTestDocument();
};

TEST_F(LabelStateRecordsTest, EveryPageKeepsItsCountersThroughADocument) {
    DocumentRecord* original = newTestDocument();
    original->window = {640, 480};
    for (int pageNumber = 1; pageNumber <= 2; ++pageNumber) {
        giveCounters(addPage(original, {pageNumber}), pageNumber);
    }
    VqdErrTag code = 0;
    const std::string bytes = written(original, 2, &code);
    ASSERT_EQ(code, 0);
    DocumentRecord* read = opened(bytes, &code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(read->pages.size(), original->pages.size());
    for (std::size_t index = 0; index < read->pages.size(); ++index) {
        const Sketch* page = read->pages[index];
        // The page number is read back from the marker addPage put on the page, so the expected
        // counters follow the page's content and not its index.
        const int pageNumber = markersOf(page).at(0);
        for (int sequence = 0; sequence < kLabelSequenceCount; ++sequence) {
            SCOPED_TRACE(::testing::Message() << "page " << pageNumber << ", sequence " << sequence);
            const LabelCounter& counter = page->labelCounters[static_cast<std::size_t>(sequence)];
            EXPECT_EQ(counter.position, counterFor(pageNumber, sequence).position);
            EXPECT_EQ(counter.round, counterFor(pageNumber, sequence).round);
        }
    }
    VqdErrTag again = 0;
    // Writing what was read must give the same bytes. Comparing inside EXPECT_TRUE keeps a failure
    // from printing two binary strings.
    EXPECT_TRUE(written(read, 2, &again) == bytes);
    EXPECT_EQ(again, 0);
}

TEST_F(LabelStateRecordsTest, EachEntryVersionWritesItsOwnRecordsAndReadsThemBack) {
    struct Case {
        const char* what;
        StreamFormatInfo info;
        std::vector<std::uint32_t> tags;
    };
    // A sequence's own tag is 2400 plus its number, such as 2411 for sequence 11. Tag 2399 is
    // added last although it is the lowest, because the list is compared in the order of writing.
    std::vector<std::uint32_t> perKind;
    for (std::uint32_t tag = 2400; tag <= 2419; ++tag) {
        perKind.push_back(tag);
    }
    perKind.push_back(2399);
    // 1200 has no slot for the functions' sequence (11) nor for 13 to 19.
    const Case cases[] = {
        {"entry version 1", kFirstEntryInfo, {1200, 2411, 2413, 2414, 2415, 2416, 2417, 2418, 2419}},
        {"later entries", kPageInfo, perKind}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written from a document of its own, so the page read back keeps its id.
        Sketch* page = addPage(newTestDocument(), {});
        giveCounters(page, 3);
        VqdErrTag code = 0;
        const std::string bytes = writtenPage(page, c.info, &code);
        ASSERT_EQ(code, 0);
        std::vector<std::uint32_t> tags;
        for (const auto& record : recordsOf(bytes)) {
            if (record.tag == 1200 || (record.tag >= 2399 && record.tag <= 2419)) {
                tags.push_back(record.tag);
                // Six bytes are three 16-bit words, the first two being the position and the
                // round, as the hand-built records of the next test show.
                EXPECT_EQ(record.body.size(), record.tag == 1200 ? 78u : 6u) << record.tag;
            }
        }
        EXPECT_EQ(tags, c.tags);
        Sketch* read = readPage(bytes, c.info, &code);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(code, 0);
        for (int sequence = 0; sequence < kLabelSequenceCount; ++sequence) {
            const LabelCounter& counter = read->labelCounters[static_cast<std::size_t>(sequence)];
            EXPECT_EQ(counter.position, counterFor(3, sequence).position) << sequence;
            EXPECT_EQ(counter.round, counterFor(3, sequence).round) << sequence;
        }
        const auto again = recordsOf(writtenPage(read, c.info, &code));
        const auto first = recordsOf(bytes);
        ASSERT_EQ(again.size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(again[i].tag, first[i].tag);
            EXPECT_TRUE(again[i].body == first[i].body) << first[i].tag;
        }
    }
}

TEST_F(LabelStateRecordsTest, DamagedCounterRecords) {
    const std::string end = chunk(1001, "");
    // Puts the records between a page header (1000) and an end record (1001), so the rows differ
    // in nothing but the records under test and the format they are read in.
    const auto page = [&end](const std::string& records) {
        return chunk(1000, sketchHeader(0x8001)) + records + end;
    };
    struct Case {
        const char* what;
        std::string bytes;
        StreamFormatInfo info;
        VqdErrTag code;
        int position;  // of the circle's counter afterwards; -1 when nothing is read
    };
    // A body that is too short refuses the page with code 40, while two bytes too many still give
    // position 6, with code 4. Values out of range are not reported: position 513, or round 32769
    // beside a good position 2, leaves the counter at position 0 with code 0.
    const Case cases[] = {
        {"a kind's record of 5 bytes", page(chunk(2403, std::string(5, '\0'))), kPageInfo, 40, -1},
        {"the numbered record of 4 bytes", page(chunk(2399, std::string(4, '\0'))), kPageInfo, 40,
         -1},
        {"an empty kind's record", page(chunk(2403, "")), kPageInfo, 40, -1},
        {"a whole-sketch record of 77 bytes", page(chunk(1200, std::string(77, '\0'))),
         kFirstEntryInfo, 40, -1},
        {"a kind's record of 8 bytes", page(chunk(2403, le16(6) + le16(1) + le16(0) + le16(0))),
         kPageInfo, 4, 6},
        {"a position beyond the stored range", page(chunk(2403, le16(513) + le16(0) + le16(0))),
         kPageInfo, 0, 0},
        {"a round beyond the stored range", page(chunk(2403, le16(2) + le16(32769) + le16(0))),
         kPageInfo, 0, 0},
        {"a kind's record in order", page(chunk(2403, le16(5) + le16(1) + le16(0))), kPageInfo, 0,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VqdErrTag code = 0;
        Sketch* read = readPage(c.bytes, c.info, &code);
        EXPECT_EQ(code, c.code);
        // The pointer has to be null exactly where the row expects -1; the test stops here
        // otherwise, before a sketch is looked into that should not exist.
        ASSERT_EQ(read == nullptr, c.position < 0);
        if (read != nullptr) {
            EXPECT_EQ(read->labelCounters[kind::Circle].position, c.position);
        }
    }
}

}  // namespace
}  // namespace trellion
