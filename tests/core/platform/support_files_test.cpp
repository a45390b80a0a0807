/*
 * Runs copySupportFile against a temporary tree with a source folder, app/Support, and a target
 * folder, documents. The source folder is engine state set by setSupportFileFolder, so it has to
 * be set before a copy can succeed.
 */
#include "core/platform/support_files.h"

#include <filesystem>

#include "../temp_folder.h"
#include "core/result_codes.h"
#include "core/streams/stream_codes.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

namespace fs = std::filesystem;

// Only xqt5.jar is put in the source folder, which leaves the example tools pair without a source
// for the failure test.
class SupportFilesTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        fs::create_directories(folder_.path() / "app/Support");
        testing::TempFolder::write(folder_.path() / "app/Support/xqt5.jar", "applet");
        fs::create_directories(folder_.path() / "documents");
    }

    testing::TempFolder folder_;
};

// The first copy must come before the folder is set, as it tests that very state. The "old" file
// then shows that an existing target is overwritten.
TEST_F(SupportFilesTest, CopiesAPairIntoTheDocumentsFolder) {
    EXPECT_EQ(copySupportFile(kAppletArchivePair, folder_ / "documents"), kErrFileNotFound)
        << "without the application's folder the source cannot be formed";
    setSupportFileFolder(folder_ / "app/Support");
    testing::TempFolder::write(folder_.path() / "documents/xqt5.jar", "old");
    EXPECT_EQ(copySupportFile(kAppletArchivePair, folder_ / "documents"), 0);
    EXPECT_EQ(testing::TempFolder::read(folder_.path() / "documents/xqt5.jar"), "applet");
}

TEST_F(SupportFilesTest, FailureCodes) {
    setSupportFileFolder(folder_ / "app/Support");
    EXPECT_EQ(copySupportFile(kExampleToolsPair, folder_ / "documents"), kErrSupportFileMissing)
        << "no such source";
    EXPECT_EQ(copySupportFile(kAppletArchivePair, folder_ / "absent"), kErrSupportFileMissing)
        << "no such folder";
    fs::create_directories(folder_.path() / "documents/xqt5.jar");
    EXPECT_EQ(copySupportFile(kAppletArchivePair, folder_ / "documents"), kErrSupportFileNotCopied)
        << "a folder in the way";
}

}  // namespace
}  // namespace trellion
