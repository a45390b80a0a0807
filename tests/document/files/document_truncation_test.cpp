// A real saved document (the product's own object records) cut short at
// every length: one rule for all of them. Whatever is missing, the end
// record alone or half the file, the document is damaged.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "../document_bytes.h"
#include "core/memory/list_arena.h"
#include "core/streams/stream.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "document/records/object_records.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class DocumentTruncationTest : public testing::EngineTest {
  protected:
    void TearDown() override {
        setCurrentSketch(nullptr);
        EngineTest::TearDown();
    }
    // Two pages of points, segments and a circle, in the current format.
    static std::string savedDocument() {
        DocumentRecord* document = nullptr;
        EXPECT_EQ(newDocument(&document, nullptr), 0);
        for (int pageNumber = 0; pageNumber < 2; ++pageNumber) {
            Sketch* page = nullptr;
            EXPECT_EQ(addNewPage(document, &page, nullptr, false), 0);
            CurrentSketchScope scope(page);
            GObj* a = testing::freePointInSketch(10, 20 + pageNumber);
            GObj* b = testing::freePointInSketch(110, 40);
            GObj* segment = testing::constructInSketch(constraint::Segment, {a, b});
            testing::constructInSketch(constraint::CircleFromTwoPoints, {a, b});
            testing::constructInSketch(constraint::Midpoint, {segment});
        }
        StreamRef ref = 0;
        EXPECT_EQ(newMemoryStream(0, &ref, 1), 0);
        EXPECT_EQ(writeDocument(document, ref, kSaveFormatCurrent), 0);
        freeDocument(document);
        return testing::streamBytes(ref);
    }
    static VqdErrTag openedCode(const std::string& bytes, std::u16string* message) {
        StreamRef ref = testing::streamOver(bytes);
        DocumentRecord* document = nullptr;
        bool asCopy = false;
        const VqdErrTag code = openDocumentFromStream(message, &document, ref, &asCopy, nullptr, false);
        freeStream(ref);
        if (document != nullptr) {
            freeDocument(document);
        }
        return code;
    }
};

TEST_F(DocumentTruncationTest, ADocumentCutShortAnywhereIsDamaged) {
    const std::string whole = savedDocument();
    ASSERT_GT(whole.size(), 200u);
    std::u16string message;
    ASSERT_EQ(openedCode(whole, &message), 0);
    for (std::size_t kept = 1; kept < whole.size(); ++kept) {
        // Too short for the signature, it cannot be told from any other file.
        const VqdErrTag expected = kept < 4 ? 38 : kResultDocumentDamaged;
        EXPECT_EQ(openedCode(whole.substr(0, kept), &message), expected)
            << (whole.size() - kept) << " bytes cut from the end";
        EXPECT_TRUE(message.empty()) << kept;
    }
}

// Where the first record of this tag starts, after the signature.
std::size_t recordOffset(const std::string& bytes, std::uint32_t tag) {
    std::size_t at = 4;
    for (const testing::Record& record : testing::recordsOf(bytes, 4)) {
        if (record.tag == tag) {
            return at;
        }
        at += 8 + record.body.size() + record.body.size() % 2;
    }
    return std::string::npos;
}

TEST_F(DocumentTruncationTest, AChunkLongerThanTheFileIsDamage) {
    const std::string whole = savedDocument();
    // The supplementary entry's end record and a page's end-of-entry record.
    for (const std::uint32_t tag : {1007u, 903u}) {
        const std::size_t at = recordOffset(whole, tag);
        ASSERT_NE(at, std::string::npos) << tag;
        for (const std::uint32_t length : {0x7FFFFFF0u, 70000u}) {
            std::string bytes = whole;
            bytes.replace(at, 4, testing::le32(length));
            std::u16string message;
            EXPECT_EQ(openedCode(bytes, &message), kResultDocumentDamaged) << tag << " " << length;
        }
    }
}

// Counts in the header that the rest of the file cannot hold (each entry
// takes at least its header and end records) are damage, refused before
// anything is sized by them; counts it can hold still open.
TEST_F(DocumentTruncationTest, HeaderCountsBeyondTheFileAreDamage) {
    const std::string whole = savedDocument();
    const std::size_t header = recordOffset(whole, 900);
    ASSERT_NE(header, std::string::npos);
    const std::size_t body = header + 8;
    struct Case {
        std::size_t field;  // page, tool, menus, reserved, entry count
        unsigned value;
        VqdErrTag code;
    };
    const Case cases[] = {
        {2, 0xFFFF, kResultDocumentDamaged}, {4, 0xFFFF, kResultDocumentDamaged},
        {6, 0xFFFF, kResultDocumentDamaged}, {8, 0xFFFF, kResultDocumentDamaged},
        {24, 0xFFFF, kResultDocumentDamaged}, {24, 400, kResultDocumentDamaged},
        {2, 3, 0},
    };
    for (const Case& c : cases) {
        std::string bytes = whole;
        bytes.replace(body + c.field, 2, testing::le16(c.value));
        std::u16string message;
        EXPECT_EQ(openedCode(bytes, &message), c.code) << c.field << " " << c.value;
    }
}

// The document ends at its end record: bytes after it are not read, so a
// file with anything appended opens as the document it holds.
TEST_F(DocumentTruncationTest, BytesAfterTheEndRecordAreIgnored) {
    const std::string whole = savedDocument();
    std::string bytes = whole;
    for (int i = 0; i < 4096; ++i) {
        bytes += static_cast<char>((i * 131 + 7) & 0xFF);
    }
    StreamRef ref = testing::streamOver(bytes);
    DocumentRecord* document = nullptr;
    bool asCopy = false;
    std::u16string message;
    EXPECT_EQ(openDocumentFromStream(&message, &document, ref, &asCopy, nullptr, false), 0);
    freeStream(ref);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->pages.size(), 2u);
    EXPECT_FALSE(asCopy);
    freeDocument(document);
}

// No save gives an object more children than a list holds (kListMaxCount):
// a document whose records do is damaged, not short of memory. Here the last
// point names a full segment in place of its own.
TEST_F(DocumentTruncationTest, AParentWithMoreChildrenThanAListHoldsIsDamage) {
    DocumentRecord* document = nullptr;
    ASSERT_EQ(newDocument(&document, nullptr), 0);
    Sketch* page = nullptr;
    ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
    {
        CurrentSketchScope scope(page);
        GObj* hub = testing::constructInSketch(
            constraint::Segment, {testing::freePointInSketch(10, 20), testing::freePointInSketch(110, 40)});
        for (int i = 0; i < kListMaxCount; ++i) {
            ASSERT_NE(testing::buildInSketch(constraint::PointOnPath, {hub}), nullptr) << i;
        }
        GObj* other = testing::constructInSketch(
            constraint::Segment, {testing::freePointInSketch(10, 200), testing::freePointInSketch(110, 240)});
        testing::constructInSketch(constraint::PointOnPath, {other});
    }
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    ASSERT_EQ(writeDocument(document, ref, kSaveFormatCurrent), 0);
    freeDocument(document);
    const std::string whole = testing::streamBytes(ref);
    std::u16string message;

    // The parents record of the last object: one parent, the object before it
    // (the hub is object 3, after its two points).
    const std::uint32_t otherNumber = kListMaxCount + 6;
    const std::string parents = testing::le32(8) + testing::le32(kParentsTag) + testing::le32(1) +
                                testing::le32(otherNumber);
    const std::size_t at = whole.rfind(parents);
    ASSERT_NE(at, std::string::npos);
    std::string bytes = whole;
    bytes.replace(at + parents.size() - 4, 4, testing::le32(3));  // the hub
    EXPECT_EQ(openedCode(bytes, &message), kResultDocumentDamaged);
}

// A straight-and-circle intersection whose parents are stored the other way
// round (or two straights, or two circles) would have its compute read one
// parent's record as another kind's: the document is damaged.
TEST_F(DocumentTruncationTest, AnIntersectionWhoseParentsAreOfOtherKindsIsDamage) {
    DocumentRecord* document = nullptr;
    ASSERT_EQ(newDocument(&document, nullptr), 0);
    Sketch* page = nullptr;
    ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
    {
        CurrentSketchScope scope(page);
        GObj* segment = testing::constructInSketch(
            constraint::Segment, {testing::freePointInSketch(100, 290), testing::freePointInSketch(500, 310)});
        GObj* circle = testing::constructInSketch(
            constraint::CircleFromTwoPoints, {testing::freePointInSketch(300, 300), testing::freePointInSketch(380, 300)});
        testing::constructInSketch(constraint::Intersection1, {segment, circle});
    }
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    ASSERT_EQ(writeDocument(document, ref, kSaveFormatCurrent), 0);
    freeDocument(document);
    const std::string whole = testing::streamBytes(ref);
    std::u16string message;
    EXPECT_EQ(openedCode(whole, &message), 0);

    // Objects are numbered from 1: the segment is 3, the circle 6.
    const std::string head = testing::le32(12) + testing::le32(kParentsTag) + testing::le32(2);
    const std::size_t at = whole.rfind(head + testing::le32(3) + testing::le32(6));
    ASSERT_NE(at, std::string::npos);
    for (const auto& [first, second] : {std::pair{6, 3}, std::pair{3, 3}, std::pair{6, 6}}) {
        std::string bytes = whole;
        bytes.replace(at + head.size(), 8, testing::le32(first) + testing::le32(second));
        EXPECT_EQ(openedCode(bytes, &message), kResultDocumentDamaged) << first << ", " << second;
    }
}

}  // namespace
}  // namespace trellion
