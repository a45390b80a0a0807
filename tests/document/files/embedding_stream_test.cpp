/*
 * Checks that a document written to an embedding stream has the same bytes as a normal save and
 * can be read back from them. The fixture builds a two-page document for each test; the tests
 * write it to a byte vector, sometimes alter the bytes, and read them into a second document that
 * the test itself must free. Failures are covered on both sides: a warning while writing leaves no
 * bytes, and damaged bytes give an error and no document.
 */
#include "document/files/embedding_stream.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../document_bytes.h"
#include "core/streams/stream.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

int objectCount(const Sketch* sketch) {
    int n = 0;
    // The walk ends at a null link or at the kUnlinked marker, which is not an object and must not
    // be followed.
    for (const GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) ++n;
    return n;
}

class EmbeddingStreamTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(newDocument(&document, nullptr), 0);
        for (int pageNumber = 0; pageNumber < 2; ++pageNumber) {
            Sketch* page = nullptr;
            ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
            // The construction helpers take no page argument, so the page has to be the current
            // sketch while its objects are built. Each page ends up with two points and a segment.
            CurrentSketchScope scope(page);
            GObj* a = testing::freePointInSketch(10, 20 + pageNumber);
            GObj* b = testing::freePointInSketch(110, 40);
            testing::constructInSketch(constraint::Segment, {a, b});
        }
        document->currentPage = document->pages.front();
    }
    void TearDown() override {
        // The current sketch is cleared before the document that owns the pages is freed, so that
        // it cannot be left pointing at a freed page.
        setCurrentSketch(nullptr);
        freeDocument(document);
        setDocumentFileServices(savedServices);
        EngineTest::TearDown();
    }
    std::string savedBytes() {
        StreamRef ref = 0;
        EXPECT_EQ(newMemoryStream(0, &ref, 1), 0);
        EXPECT_EQ(writeDocument(document, ref, kSaveFormatCurrent), 0);
        return testing::streamBytes(ref);
    }
    static std::string asString(const std::vector<unsigned char>& bytes) {
        return {bytes.begin(), bytes.end()};
    }
    DocumentRecord* document = nullptr;
    // Read when the fixture object is constructed, before a test can install its own services, so
    // TearDown puts back the ones that were there at the start.
    DocumentFileServices savedServices = documentFileServices();
};

TEST_F(EmbeddingStreamTest, StoresTheSavedDocumentAndReadsItBack) {
    const std::string saved = savedBytes();
    // Set after savedBytes has run, so the 0 expected below can only come from
    // writeEmbeddingStream clearing the flag.
    document->modified = 1;
    std::vector<unsigned char> bytes;
    ASSERT_EQ(writeEmbeddingStream(document, &bytes), 0);
    EXPECT_EQ(asString(bytes), saved);
    EXPECT_EQ(asString(bytes).substr(0, 4), "VQD4");
    EXPECT_EQ(document->modified, 0);
    // The records start after the four-byte signature; tag 900 has to come first and tag 901 last.
    const std::vector<testing::Record> records = testing::recordsOf(saved, 4);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().tag, 900u);
    EXPECT_EQ(records.back().tag, 901u);

    // The whole document comes back, not a size read from the signature.
    DocumentRecord* reopened = nullptr;
    std::u16string message;
    ASSERT_EQ(readEmbeddingStream(bytes.data(), bytes.size(), &reopened, &message), 0);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->pages.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(objectCount(reopened->pages[i]), objectCount(document->pages[i])) << i;
    }
    // The reopened document embeds again.
    std::vector<unsigned char> again;
    EXPECT_EQ(writeEmbeddingStream(reopened, &again), 0);
    EXPECT_FALSE(again.empty());
    freeDocument(reopened);
}

TEST_F(EmbeddingStreamTest, AWarningStoresNothingAndIsReported) {
    // Starts as a copy of the working services with one callback replaced, so the code 5 can come
    // only from writing the picture data.
    DocumentFileServices warning = savedServices;
    warning.writePictureData = [](StreamRef, DocumentRecord*, const StreamFormatInfo&) {
        return VqdErrTag{5};
    };
    setDocumentFileServices(warning);
    document->modified = 1;
    // Filled beforehand, so an empty vector afterwards shows that the write cleared it. The
    // modified flag stays 1 because nothing was stored.
    std::vector<unsigned char> bytes{1, 2, 3};
    EXPECT_EQ(writeEmbeddingStream(document, &bytes), 5);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(document->modified, 1);
}

TEST_F(EmbeddingStreamTest, DamagedStreamsGiveAnErrorAndNoDocument) {
    std::vector<unsigned char> whole;
    ASSERT_EQ(writeEmbeddingStream(document, &whole), 0);
    // The third case passes its length of 8 explicitly, since its zero bytes would otherwise end
    // the string after one character. The last case keeps the first half of a valid stream.
    const std::string cases[] = {
        "",
        "VQD4",
        // An extent pair where the document should be.
        std::string("\x64\0\0\0\x64\0\0\0", 8),
        asString(whole).substr(0, whole.size() / 2),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        // A non-null start value that is never dereferenced: the null expected below then proves
        // that the reader itself set the pointer on failure.
        DocumentRecord* reopened = reinterpret_cast<DocumentRecord*>(1);
        std::u16string message;
        const VqdErrTag code = readEmbeddingStream(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                   bytes.size(), &reopened, &message);
        EXPECT_TRUE(isErrorCode(code)) << code;
        EXPECT_EQ(reopened, nullptr);
    }
}

// Each page keeps its print settings; a percentage the Scale box would not
// take reads back as 100.
TEST_F(EmbeddingStreamTest, PagesKeepTheirPrintSettings) {
    // Only the first page is changed. The second keeps its defaults, so the checks also show that
    // settings do not spread from one page to another.
    PrintSettings& first = document->pages[0]->print;
    first.scalePercent = 250;
    first.fitToPage = 1;
    first.limitPlots = 0;
    std::vector<unsigned char> bytes;
    ASSERT_EQ(writeEmbeddingStream(document, &bytes), 0);
    const auto reopen = [](std::string stored) {
        DocumentRecord* reopened = nullptr;
        std::u16string message;
        EXPECT_EQ(readEmbeddingStream(reinterpret_cast<const unsigned char*>(stored.data()), stored.size(),
                                      &reopened, &message),
                  0);
        return reopened;
    };
    DocumentRecord* kept = reopen(asString(bytes));
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->pages.size(), 2u);
    EXPECT_EQ(kept->pages[0]->print.scalePercent, 250.0);
    EXPECT_EQ(kept->pages[0]->print.fitToPage, 1);
    EXPECT_EQ(kept->pages[0]->print.limitPlots, 0);
    EXPECT_EQ(kept->pages[1]->print.scalePercent, 100.0);
    EXPECT_EQ(kept->pages[1]->print.fitToPage, 0);
    EXPECT_EQ(kept->pages[1]->print.limitPlots, 1);
    freeDocument(kept);

    // The percentages made NaN and 6000.
    std::string damaged = asString(bytes);
    // The record's length and then its tag, as stored in front of the body. The percentage is the
    // double in the first 8 of the 16 body bytes.
    const std::string header = testing::le32(16) + testing::le32(9010);
    const double wrong[] = {std::numeric_limits<double>::quiet_NaN(), 6000};
    std::size_t at = 0;
    for (const double percent : wrong) {
        // The search resumes behind the header found last, so NaN goes to the first page's record
        // and 6000 to the second's. Each replacement has the size of what it replaces, which keeps
        // the record lengths valid.
        at = damaged.find(header, at);
        ASSERT_NE(at, std::string::npos);
        at += header.size();
        damaged.replace(at, sizeof percent, reinterpret_cast<const char*>(&percent), sizeof percent);
    }
    DocumentRecord* read = reopen(damaged);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->pages[0]->print.scalePercent, 100.0);
    EXPECT_EQ(read->pages[1]->print.scalePercent, 100.0);
    // A refused percentage resets that value alone; the other settings in the same record are
    // kept.
    EXPECT_EQ(read->pages[0]->print.fitToPage, 1);
    freeDocument(read);
}

}  // namespace
}  // namespace trellion
