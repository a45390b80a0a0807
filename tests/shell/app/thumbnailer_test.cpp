// The thumbnailer on a document whose computing is long: past its budget of
// work, or of time on the clock, it gives up with no picture, so a file
// manager is never held; a busy machine that slows it down does not. On a
// damaged document it gives none either.
#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>
#include <functional>

#include "../shell_test_support.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/alerts/status_prompt.h"
#include "core/text/string_groups.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/sketch/current_sketch.h"
#include "shell/app/thumbnailer.h"
#include "shell/documents/vqd_app_doc.h"
#include "support/family_of_loci.h"
#include "support/nested_samplings.h"

namespace trellion {
namespace {

class ThumbnailerTest : public testing::ShellTest {};

// Saves at `path` a new document whose first page `build` fills.
void saveDocumentBuiltBy(const QString& path, const std::function<void(Sketch*)>& build) {
    DocumentRecord* document = nullptr;
    ASSERT_EQ(newDocument(&document, nullptr), 0);
    Sketch* page = document->pages.empty() ? nullptr : document->pages.front();
    if (page == nullptr) {
        ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
    }
    {
        CurrentSketchScope scope(page);
        build(page);
    }
    const VqdErrTag saved = saveDocumentToPath(document, path.toStdU16String(), kSaveDocument);
    freeDocument(document);
    ASSERT_FALSE(isErrorCode(saved));
}

TEST_F(ThumbnailerTest, AFamilyOfLociGivesAPictureInTimeAndNoneWhenTheTimeIsUp) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("family.vqd"));
    ASSERT_NO_FATAL_FAILURE(saveDocumentBuiltBy(path, [](Sketch*) {
        ASSERT_NE(testing::buildFamilyOfLoci(20000, 200).outer, nullptr);
    }));
    // The test's clock stands still: a deadline ahead is never reached, one
    // now is reached at the first question.
    struct Case {
        int workMs;
        bool picture;
    };
    for (const Case& c : {Case{60000, true}, Case{0, false}}) {
        EXPECT_EQ(!documentThumbnail(path, 64, ThumbnailBudget{.workMs = c.workMs}).isNull(), c.picture)
            << c.workMs;
        EXPECT_FALSE(samplingWorkStopped()) << "the stop ends with the thumbnail";
    }
}

// A clock on the wall that runs on by `stepMs` at each look, as it does
// for a program that a busy machine keeps waiting; the fixture's clock
// again afterwards.
class RunningWallClock {
  public:
    RunningWallClock(testing::ManualClock& fixture, TimeValue stepMs) : fixture_(fixture) {
        setTimeSource([this, stepMs] { return now_ += stepMs; }, 1000);
    }
    ~RunningWallClock() {
        setTimeSource([this] { return fixture_.now(); }, 1000);
    }
    RunningWallClock(const RunningWallClock&) = delete;
    RunningWallClock& operator=(const RunningWallClock&) = delete;

  private:
    testing::ManualClock& fixture_;
    TimeValue now_ = 1000;
};

// An iteration of a family of loci, as a busy machine runs it: every look
// at the clock finds half a second gone, while the work takes the processor
// for a moment only. The picture is drawn.
TEST_F(ThumbnailerTest, AnIterationOfAFamilyOfLociGetsItsPictureOnABusyMachine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("iterated.vqd"));
    ASSERT_NO_FATAL_FAILURE(saveDocumentBuiltBy(path, [](Sketch*) {
        ASSERT_NE(testing::buildIteratedFamily(4, 200, 20).map, nullptr);
    }));
    const RunningWallClock wall(clock, 500);
    EXPECT_FALSE(documentThumbnail(path, 64).isNull());
    EXPECT_FALSE(samplingWorkStopped());
}

// The work counted by the budget's own reader: each look at it or at the
// clock on the wall finds the time given gone. Past the work's budget, or
// past the ceiling on the wall, the thumbnailer stops with no picture.
TEST_F(ThumbnailerTest, TheWorkAndTheClockOnTheWallBoundTheThumbnail) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("family.vqd"));
    ASSERT_NO_FATAL_FAILURE(saveDocumentBuiltBy(path, [](Sketch*) {
        ASSERT_NE(testing::buildFamilyOfLoci(2000, 100).outer, nullptr);
    }));
    struct Case {
        const char* what;
        std::int64_t workPerLook;
        TimeValue wallPerLook;
        bool picture;
    };
    for (const Case& c : {Case{"within the budget", 1, 1, true},
                          Case{"work past the budget", 1000, 1, false},
                          Case{"time past the ceiling", 1, kThumbnailWallMs + 1, false}}) {
        std::int64_t work = 0;
        const RunningWallClock wall(clock, c.wallPerLook);
        const ThumbnailBudget budget{.workClock = [&work, &c] { return work += c.workPerLook; }};
        EXPECT_EQ(!documentThumbnail(path, 64, budget).isNull(), c.picture) << c.what;
        EXPECT_FALSE(samplingWorkStopped()) << c.what << ": the stop ends with the thumbnail";
    }
}

// Forty families of loci, each locus asking for 50,000 samples: twice the
// samples a document may keep. It opens with each sampler's share of them,
// its work within the budget of evaluations, and a notice that says so.
TEST_F(ThumbnailerTest, FortyFamiliesOfLociOpenWithinTheBudgetsOfSamplesAndWork) {
    constexpr int kFamilies = 40;
    constexpr std::int32_t kCount = 50000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("families.vqd"));
    ASSERT_NO_FATAL_FAILURE(saveDocumentBuiltBy(path, [&](Sketch* page) {
        // Made with the work stopped: only the counts are written.
        stopSamplingWork();
        for (int i = 0; i < kFamilies; ++i) {
            ASSERT_NE(testing::buildFamilyOfLoci(kCount, kCount).outer, nullptr);
        }
        endSamplingWork();
        ASSERT_EQ(storedSampleCount(page), 2 * kFamilies * kCount);
    }));
    endSamplingWork();
    clearStatusPrompt(0);
    DocumentRecord* opened = nullptr;
    std::u16string message;
    bool asCopy = false;
    ASSERT_FALSE(isErrorCode(
        openDocumentFromPath(path.toStdU16String(), &message, &opened, &asCopy, nullptr)));
    ASSERT_NE(opened, nullptr);
    Sketch* page = opened->pages.front();
    const std::int64_t stored = storedSampleCount(page);
    const SamplingWork work = endSamplingWork();
    EXPECT_LE(stored, kStoredSampleBudget);
    EXPECT_GE(stored, kStoredSampleBudget * 9 / 10);
    // The shares of the loci holding others, and once each the samples
    // kept, with the chains put back.
    EXPECT_LE(work.evaluations, kSampleEvaluationBudget + stored + 2 * kFamilies);
    const char16_t* text = nullptr;
    getStatusPrompt(&text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), std::u16string(groupStringView(kProgressTextGroup, 10)));
    freeDocument(opened);
    clearStatusPrompt(0);
}

// A damaged document gives no picture, and the engine it ran on goes on.
TEST_F(ThumbnailerTest, ADamagedDocumentGivesNoPicture) {
    const char* source = std::getenv("TRELLION_SOURCE_DIR");
    const QString path = QString::fromUtf8(source != nullptr ? source : ".") +
                         QStringLiteral("/tests/document/damaged/transformed_circle_overflow.vqd");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(documentThumbnail(path, 64).isNull());
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.vqd"));
    ASSERT_NO_FATAL_FAILURE(saveDocumentBuiltBy(good, [](Sketch*) {
        ASSERT_NE(testing::buildFamilyOfLoci(20, 20).outer, nullptr);
    }));
    EXPECT_FALSE(documentThumbnail(good, 64).isNull());
}

}  // namespace
}  // namespace trellion
