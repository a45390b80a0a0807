// The thumbnailer on a document whose computing is long: past its time it
// gives up with no picture, so a file manager is never held.
#include <gtest/gtest.h>

#include "compute/sampling/sample_runs/sample_budget.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/sketch/current_sketch.h"
#include "shell/app/thumbnailer.h"
#include "shell/documents/vqd_app_doc.h"
#include "support/family_of_loci.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

class ThumbnailerTest : public testing::ShellTest {};

TEST_F(ThumbnailerTest, AFamilyOfLociGivesAPictureInTimeAndNoneWhenTheTimeIsUp) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("family.vqd"));
    {
        DocumentRecord* document = nullptr;
        ASSERT_EQ(newDocument(&document, nullptr), 0);
        Sketch* page = document->pages.empty() ? nullptr : document->pages.front();
        if (page == nullptr) {
            ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
        }
        {
            CurrentSketchScope scope(page);
            ASSERT_NE(testing::buildFamilyOfLoci(20000, 200).outer, nullptr);
        }
        const VqdErrTag saved = saveDocumentToPath(document, path.toStdU16String(), kSaveDocument);
        freeDocument(document);
        ASSERT_FALSE(isErrorCode(saved));
    }
    // The test's clock stands still: a deadline ahead is never reached, one
    // now is reached at the first question.
    struct Case {
        int workMs;
        bool picture;
    };
    for (const Case& c : {Case{60000, true}, Case{0, false}}) {
        EXPECT_EQ(!documentThumbnail(path, 64, c.workMs).isNull(), c.picture) << c.workMs;
        EXPECT_FALSE(samplingWorkStopped()) << "the stop ends with the thumbnail";
    }
}

}  // namespace
}  // namespace trellion
