// A web page saved as a file: what the answer tells when the applet archive
// is not beside the page, with and without objects left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "applet_fixture.h"
#include "core/platform/support_files.h"
#include "core/result_codes.h"
#include "core/temp_folder.h"
#include "document/applet/applet_page_file.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/update/selection.h"

namespace trellion {
namespace {

using testing::AppletPageTest;
using testing::constructInSketch;
using testing::freePointInSketch;

TEST_F(AppletPageTest, ASavedPageTellsBothThatObjectsWereLeftOutAndThatTheArchiveIsMissing) {
    testing::TempFolder folder;
    // No support folder holds the archive, so none is copied beside the page.
    setSupportFileFolder(u"");
    GObj* a = freePointInSketch(100, 100);
    GObj* b = freePointInSketch(200, 50);
    GObj* c = freePointInSketch(300, 100);
    constructInSketch(constraint::Segment, {a, c});
    struct Case {
        const char* what;
        bool leaveOut;
        bool archiveBeside;
        VqdErrTag expected;
    } cases[] = {
        {"whole page, archive beside it", false, true, kResultAppletWritten},
        {"whole page, no archive", false, false, kResultAppletMoveBesideArchive},
        {"objects left out, archive beside it", true, true, kResultAppletLeftOut},
        {"objects left out, no archive", true, false, kResultAppletLeftOutMoveBesideArchive},
    };
    GObj* arc = nullptr;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.leaveOut && arc == nullptr)
            arc = constructInSketch(constraint::Arc3Points, {a, b, c});
        const std::filesystem::path archive = folder.path() / "xqt5.jar";
        std::filesystem::remove(archive);
        if (k.archiveBeside)
            testing::TempFolder::write(archive, "archive");
        deselectAll();
        const std::filesystem::path target = folder.path() / "page.htm";
        EXPECT_EQ(saveAppletPageToPath(document, target.u16string()), k.expected);
        EXPECT_NE(testing::TempFolder::read(target).find("Segment"), std::string::npos);
        // The objects left out are the selection, which the answer names.
        EXPECT_EQ(arc != nullptr && isSelectedGObj(*arc), k.leaveOut);
    }
}

}  // namespace
}  // namespace trellion
