// A custom tool saved and read back with its document: its givens keep
// their order, genera and assumed flags, its comment stays, a second save
// gives the same bytes, and a given of no known genus is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "custom_tool_fixture.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "document/records/sketch_records.h"
#include "interact/tools/tool_building.h"
#include "interact/tools/tool_records.h"
#include "interact/tools/tool_sketch_copy.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/objects/object_kind.h"

namespace trellion::testing {
namespace {

// Builds a small custom tool, turns it into bytes and reads it again, by itself and inside a
// document, and checks that damaged givens are refused. The tests start from builtTool; where
// bytes matter, written drains a memory stream into a string and readBack runs the reader over
// such a string. Comparing whole byte strings also covers fields that no expectation names. The
// helpers that build or read a tool make the fixture's sketch current again before they return. A
// tool goes through kept when it is made and through forget before something else frees it or
// takes it over.
class ToolRecordsTest : public CustomToolTest {
  protected:
    // Writer and reader share this one description, so they agree on the layout. It starts as the
    // document's format info, then takes the tool's entry kind and the entry version looked up for
    // that kind.
    static StreamFormatInfo toolInfo() {
        StreamFormatInfo info = documentFormatInfo(kSaveFormatCurrent);
        info.entryKind = kToolEntry;
        info.entryVersion = documentFormatVersion(kSaveFormatCurrent, kToolEntry, false);
        return info;
    }
    static std::string written(Sketch* tool) {
        StreamRef ref = 0;
        EXPECT_EQ(newMemoryStream(0, &ref, 0), 0);
        EXPECT_FALSE(isErrorCode(writeSketch(ref, tool, false, false, toolInfo())));
        std::uint32_t length = 0;
        void* block = streamTakeContents(ref, &length);
        freeStream(ref);
        // The length is passed explicitly because the records are binary and may hold zero bytes,
        // which would end a plain C string early. The block outlives the stream it was taken from
        // and is released separately, after the copy.
        std::string bytes(static_cast<const char*>(block), length);
        freeWithReserve(block);
        return bytes;
    }
    Sketch* readBack(const std::string& bytes, VqdErrTag* code) {
        StreamRef ref = 0;
        EXPECT_EQ(newMemoryStreamCopy(&ref, static_cast<std::uint32_t>(bytes.size()), bytes.data(), 0), 0);
        // Starts as null so that a refused read can be told from a successful one by the returned
        // pointer, with the reason in code.
        Sketch* tool = nullptr;
        *code = readSketch(nullptr, &tool, ref, nullptr, false, toolInfo(), false);
        freeStream(ref);
        setCurrentSketch(sketch);
        return kept(tool);
    }
    static std::string writtenDocument(DocumentRecord* document) {
        StreamRef ref = 0;
        EXPECT_EQ(newMemoryStream(0, &ref, 0), 0);
        EXPECT_FALSE(isErrorCode(writeDocument(document, ref, kSaveFormatCurrent)));
        std::uint32_t length = 0;
        void* block = streamTakeContents(ref, &length);
        freeStream(ref);
        std::string bytes(static_cast<const char*>(block), length);
        freeWithReserve(block);
        return bytes;
    }
    // The abscissa is measured from point a against the coordinate system, but the system is left
    // out of the selection below. The tool therefore depends on an object that was not picked,
    // alongside the picked points.
    Sketch* builtTool() {
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
        GObj* a = freePointInSketch(30, 40);
        GObj* b = freePointInSketch(90, 10);
        GObj* segment = constructInSketch(constraint::Segment, {a, b});
        GObj* abscissa = constructInSketch(constraint::MeasurementAbscissa, {a, system});
        for (GObj* obj : {a, b, segment, abscissa}) {
            selectGObj(obj);
        }
        Sketch* tool = nullptr;
        EXPECT_EQ(buildToolFromSelection(&tool), 0);
        setCurrentSketch(sketch);
        return kept(tool);
    }
};

TEST_F(ToolRecordsTest, ASavedToolReopensWithItsGivensAndCommentAndSavesTheSameBytes) {
    Sketch* tool = builtTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(storeToolCommentText(tool, u"Measures along the x axis."));
    const std::string first = written(tool);
    VqdErrTag code = 0;
    Sketch* read = readBack(first, &code);
    ASSERT_FALSE(isErrorCode(code));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->toolGivenCount, tool->toolGivenCount);
    EXPECT_EQ(read->toolObjectCount, tool->toolObjectCount);
    EXPECT_EQ(givenGenera(*read), givenGenera(*tool));
    for (int i = 0; i < tool->toolGivenCount; ++i) {
        EXPECT_EQ(isAssumedGiven(toolGivenList(*read)[static_cast<std::size_t>(i)].given),
                  isAssumedGiven(toolGivenList(*tool)[static_cast<std::size_t>(i)].given));
    }
    // Keeps the loop above from passing merely because neither tool has an assumed given.
    EXPECT_TRUE(isAssumedGiven(toolGivenList(*read)[0].given));
    EXPECT_EQ(toolCommentText(*read), u"Measures along the x axis.");
    // Writing the reread tool must reproduce the first bytes, so a field dropped or altered by the
    // reader shows up here even if it is not compared above.
    EXPECT_EQ(written(read), first);
}

// The bytes also seed the document reader's fuzzing: with
// TRELLION_TOOL_DOCUMENT_SEED set they are written to that file.
TEST_F(ToolRecordsTest, ADocumentCarryingABuiltToolOpensWithItsToolUnchanged) {
    DocumentRecord* document = nullptr;
    ASSERT_EQ(newDocument(&document, nullptr), 0);
    Sketch* page = nullptr;
    ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
    Sketch* tool = builtTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(storeToolCommentText(tool, u"Measures along the x axis."));
    // The tool belongs to the document from the insertion on and goes away with it, so the fixture
    // has to let go first.
    forget(tool);
    ASSERT_EQ(insertPage(tool, document, kToolList, nullptr), 0);
    const std::string bytes = writtenDocument(document);
    if (const char* seed = std::getenv("TRELLION_TOOL_DOCUMENT_SEED")) {
        // Binary mode matters: a text stream may translate newline bytes on some platforms and
        // change the records.
        std::ofstream(seed, std::ios::binary) << bytes;
    }

    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStreamCopy(&ref, static_cast<std::uint32_t>(bytes.size()), bytes.data(), 0), 0);
    std::u16string message;
    DocumentRecord* read = nullptr;
    bool asCopy = false;
    const VqdErrTag code = openDocumentFromStream(&message, &read, ref, &asCopy, nullptr, false);
    // Released before the assertions, since a failing ASSERT leaves the test at once and would
    // skip it.
    freeStream(ref);
    ASSERT_FALSE(isErrorCode(code));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->tools.size(), 1U);
    Sketch* reopened = read->tools[0].sketch;
    EXPECT_EQ(reopened->toolGivenCount, tool->toolGivenCount);
    EXPECT_EQ(givenGenera(*reopened), givenGenera(*tool));
    EXPECT_EQ(toolCommentText(*reopened), u"Measures along the x axis.");
    EXPECT_EQ(written(reopened), written(tool)) << "the tool's own records";
    // Both documents stay alive until here because reopened points into the one just read and tool
    // into the one that was written.
    freeDocument(read);
    freeDocument(document);
    setCurrentSketch(sketch);
}

TEST_F(ToolRecordsTest, ACopiedToolIsIndependentAndWritesTheSameBytes) {
    Sketch* tool = builtTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(storeToolCommentText(tool, u"Copied along."));
    ASSERT_EQ(setSketchName(u"Abscissa & segment", tool), 0);
    const std::string bytes = written(tool);
    Sketch* copy = nullptr;
    EXPECT_EQ(copyToolSketch(tool, &copy), 0);
    EXPECT_EQ(currentSketch(), sketch) << "the current sketch stays";
    ASSERT_NE(kept(copy), nullptr);
    ASSERT_NE(copy, tool);
    forget(tool);
    // The original is freed before the copy is examined, so a name, comment or object still shared
    // between them would not survive the checks that follow. The expected bytes were taken earlier
    // for the same reason.
    freeToolSketch(tool);
    EXPECT_EQ(toolNameText(*copy), u"Abscissa & segment");
    EXPECT_EQ(toolCommentText(*copy), u"Copied along.");
    EXPECT_EQ(written(copy), bytes);
}

TEST_F(ToolRecordsTest, AGivenOfNoKnownGenusIsRefusedWith40) {
    Sketch* tool = builtTool();
    ASSERT_NE(tool, nullptr);
    const std::vector<GObj*> givens = storedToolGivens(*tool);
    const std::vector<GenusId> before = givenGenera(*tool);
    // Three ways to miss the table: the value for no genus, the table's size, which is one past
    // its last index, and a negative number.
    for (const GenusId unknown : {kNoGenus, kGenusTableSize, -3}) {
        SCOPED_TRACE(unknown);
        const GenusId was = givens[1]->genus;
        givens[1]->genus = unknown;
        EXPECT_EQ(setReadToolArrays(tool, givens, false, 4), kResultDocumentDamaged);
        // The genus goes back before the comparison, so what is compared is whether the refused
        // call changed the tool's own list of givens.
        givens[1]->genus = was;
        EXPECT_EQ(givenGenera(*tool), before);
    }
}

// A given whose stored kind is none the reader knows is passed over by the
// object reader; the tool would lose it unseen, so the tool is refused.
TEST_F(ToolRecordsTest, AStoredGivenOfNoKnownKindRefusesTheTool) {
    Sketch* tool = builtTool();
    ASSERT_NE(tool, nullptr);
    std::string bytes = written(tool);
    // Reads two bytes, low byte first: 0x34 followed by 0x12 gives 0x1234. The casts to unsigned
    // char stop bytes of 0x80 and above from being sign-extended into the upper bits.
    const auto u16At = [&](std::size_t at) {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                          static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    // The header of the first free point: construction, kind and genus ids.
    std::size_t header = std::string::npos;
    // Ten bytes must remain, as the last id is read at offset 8 and is two bytes wide. Adding to
    // the position rather than subtracting from the size avoids unsigned wraparound on short
    // input.
    for (std::size_t at = 0; at + 10 <= bytes.size() && header == std::string::npos; ++at) {
        if (u16At(at) == constraintStoredId(constraint::Free) && u16At(at + 6) == kindStoredId(kind::Point) &&
            u16At(at + 8) == genusStoredId(genus::Point)) {
            header = at;
        }
    }
    ASSERT_NE(header, std::string::npos);
    VqdErrTag code = 0;
    Sketch* intact = readBack(bytes, &code);
    ASSERT_NE(intact, nullptr) << "the unpatched bytes read";
    // Only the kind id becomes 0xFFFF. The construction and genus ids beside it stay valid, so the
    // refusal can be put down to the kind alone.
    bytes[header + 6] = '\xFF';
    bytes[header + 7] = '\xFF';
    EXPECT_EQ(readBack(bytes, &code), nullptr);
    EXPECT_EQ(code, kResultDocumentDamaged);
}

}  // namespace
}  // namespace trellion::testing
