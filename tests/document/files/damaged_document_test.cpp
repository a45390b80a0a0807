// Damaged documents that once broke the reader, kept as their bytes in
// damaged/: each is opened and written back the way the document fuzz
// target does, and must do so without touching freed or stray memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../document_bytes.h"
#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "support/counting_computes.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

class DamagedDocumentTest : public testing::EngineTest {
  protected:
    void TearDown() override {
        setCurrentSketch(nullptr);
        EngineTest::TearDown();
    }
};

std::filesystem::path damagedFolder() {
    const char* source = std::getenv("TRELLION_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "tests/document/damaged";
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A document opened from its bytes, as the program opens a file's.
VqdErrTag openFromBytes(const std::string& bytes, std::u16string* message, DocumentRecord** document) {
    StreamRef ref = 0;
    const VqdErrTag made =
        newMemoryStreamCopyOfOutsideData(&ref, static_cast<std::uint32_t>(bytes.size()), bytes.data(), 1);
    if (made != 0) {
        ADD_FAILURE() << "no stream of " << bytes.size() << " bytes";
        return made;
    }
    bool asCopy = false;
    const VqdErrTag code = openDocumentFromStream(message, document, ref, &asCopy, nullptr, false);
    freeStream(ref);
    return code;
}

TEST_F(DamagedDocumentTest, EachOpensOrIsRefusedAndWhatOpensWritesBack) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(damagedFolder())) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    // The coordinate text that was rebuilt over its own freed choice.
    ASSERT_NE(std::find(files.begin(), files.end(), damagedFolder() / "coordinate_text_rebuilt.vqd"),
              files.end());
    // Construction data on an object whose construction, once made, keeps none.
    ASSERT_NE(std::find(files.begin(), files.end(),
                        damagedFolder() / "construction_data_of_another_construction.vqd"),
              files.end());
    for (const std::filesystem::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = fileBytes(path);
        ASSERT_FALSE(bytes.empty());
        std::u16string message;
        DocumentRecord* document = nullptr;
        const VqdErrTag code = openFromBytes(bytes, &message, &document);
        if (isErrorCode(code)) {
            EXPECT_EQ(document, nullptr);
            continue;
        }
        ASSERT_NE(document, nullptr);
        StreamRef ref = 0;
        ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
        EXPECT_EQ(writeDocument(document, ref, kSaveFormatCurrent), 0);
        EXPECT_FALSE(testing::streamBytes(ref).empty());
        freeDocument(document);
    }
}

// A point stored as the quarter turn of a circle: the turn would write the
// circle's geometry past the point's record. The document is refused as
// damaged before anything on its page is computed.
TEST_F(DamagedDocumentTest, AnObjectItsConstructionCannotMakeIsRefusedBeforeAnyCompute) {
    const std::string bytes = fileBytes(damagedFolder() / "transformed_circle_overflow.vqd");
    ASSERT_FALSE(bytes.empty());
    testing::CountingComputes computes;
    std::u16string message;
    DocumentRecord* document = nullptr;
    const VqdErrTag code = openFromBytes(bytes, &message, &document);
    computes.restore();
    EXPECT_EQ(code, kResultDocumentDamaged);
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(computes.count(), 0);
    if (document != nullptr) {
        freeDocument(document);
    }
}

}  // namespace
}  // namespace trellion
