// Long sampling work in the program's window: a family of loci (a locus of
// a locus) at the largest sample counts opens within the sampling budget,
// and Escape during a long recompute stops it, leaving every open document
// intact and the undo list as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>

#include "compute/compute_services.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/alerts/status_prompt.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell/frames/child_frame.h"
#include "shell_test_support.h"
#include "support/family_of_loci.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

constexpr std::int32_t kLargest = 250000;

std::vector<GObj*> lociOf(Sketch* sketch) {
    std::vector<GObj*> loci;
    for (GObj* o = sketch->firstObject; o != nullptr && o != kUnlinked; o = o->next)
        if (o->constraint == constraint::GeomLocus) loci.push_back(o);
    return loci;
}

QString statusText() {
    const char16_t* text = nullptr;
    getStatusPrompt(&text);
    return text != nullptr ? QString::fromUtf16(text) : QString();
}

QByteArray savedBytes(CVQDAppDoc* document, const QString& path) {
    if (isErrorCode(saveDocumentToPath(document->record(), path.toStdU16String(), kSaveDocument))) return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LongWorkWindowTest : public testing::ProgramTest {
  protected:
    // A new document holding a family of loci; its outer locus is made on the
    // undo list when `outerUndoable`.
    testing::FamilyOfLoci newFamilyDocument(std::int32_t inner, std::int32_t outer, PlacedDocument* placed,
                                            bool outerUndoable = false) {
        *placed = newPlacedDocument();
        if (placed->sketch == nullptr) return {};
        CurrentSketchScope scope(placed->sketch);
        return testing::buildFamilyOfLoci(inner, outer, outerUndoable);
    }
};

TEST_F(LongWorkWindowTest, AFamilyOfLociAtTheLargestCountsOpensWithinTheBudget) {
    PlacedDocument made;
    const testing::FamilyOfLoci family = newFamilyDocument(kLargest, kLargest, &made);
    ASSERT_NE(family.outer, nullptr);
    const QString path = dir.filePath(QStringLiteral("family.vqd"));
    CVQDAppDoc* document = made.window->document();
    ASSERT_TRUE(document->onSaveDocument(path));
    ASSERT_TRUE(app->documents()->closeDocument(document));
    endSamplingWork();
    clearStatusPrompt(0);

    CVQDAppDoc* opened = app->openDocumentFile(path);
    ASSERT_NE(opened, nullptr);
    const SamplingWork work = samplingWorkSoFar();
    // Each locus computed once or twice as the document is read and shown,
    // the outer one within the budget: far from the product of the counts.
    EXPECT_LE(work.evaluations, 2 * (kSampleEvaluationBudget + 2 * kLargest));
    EXPECT_TRUE(work.coarsened);
    const std::vector<GObj*> loci = lociOf(opened->sketch());
    ASSERT_EQ(loci.size(), 2u);
    for (GObj* locus : loci) EXPECT_TRUE(locus->defined);
    // Back in the event loop the status bar says the inner locus was coarsened.
    testing::spinEventLoopUntil([] { return !statusText().isEmpty(); });
    EXPECT_EQ(statusText(), QStringLiteral("Loci inside other loci were sampled more coarsely, to keep the work within bounds."));
}

// The shell's own progress step, driven through a clock that moves 100 ms a
// step; Escape goes to the progress window once it shows, as a user's key would.
testing::ManualClock* steppedClock = nullptr;
int (*shellStep)() = nullptr;
bool progressShown = false;
std::int64_t escapedAt = -1;

int steppingProgress() {
    steppedClock->advance(100);
    if (escapedAt < 0) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("DelayDialog") && widget->isVisible()) {
                progressShown = true;
                escapedAt = samplingWorkSoFar().evaluations;
                QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            }
        }
    }
    return shellStep();
}

TEST_F(LongWorkWindowTest, EscapeStopsALongRedoAndLeavesEveryDocumentAsItWas) {
    // A document with an edit not saved.
    const PlacedDocument other = newPlacedDocument();
    ASSERT_NE(other.sketch, nullptr);
    {
        CurrentSketchScope scope(other.sketch);
        testing::constructInSketch(constraint::Segment,
                                   {testing::freePointInSketch(40, 40), testing::freePointInSketch(90, 70)});
    }
    CVQDAppDoc* otherDocument = other.window->document();
    const QByteArray before = savedBytes(otherDocument, dir.filePath(QStringLiteral("before.vqd")));
    ASSERT_FALSE(before.isEmpty());

    // The family, its outer locus on the undo list, taken away by Undo.
    PlacedDocument placed;
    const testing::FamilyOfLoci family = newFamilyDocument(20000, 200, &placed, true);
    ASSERT_NE(family.outer, nullptr);
    ASSERT_EQ(lociOf(placed.sketch).size(), 2u);
    QAction* undo = nullptr;
    testing::spinEventLoopUntil([&] {
        undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
        return undo != nullptr && undo->isEnabled();
    });
    ASSERT_TRUE(undo != nullptr && undo->isEnabled());
    undo->trigger();
    QApplication::processEvents();
    ASSERT_EQ(lociOf(placed.sketch).size(), 1u);
    UndoRecord* const current = placed.sketch->undoList[0];
    UndoRecord* const redoing = placed.sketch->undoList[1];
    ASSERT_NE(redoing, nullptr);

    // Redo, long enough for the progress window, and Escape in it.
    steppedClock = &clock;
    shellStep = computeServices().stepSamplingProgress;
    ASSERT_NE(shellStep, nullptr);
    ComputeServices services = computeServices();
    services.stepSamplingProgress = steppingProgress;
    setComputeServices(services);
    QAction* redo = testing::menuItemStartingWith(frame, QStringLiteral("&Redo"));
    ASSERT_TRUE(redo != nullptr && redo->isEnabled());
    redo->trigger();
    const SamplingWork stopped = samplingWorkSoFar();
    services.stepSamplingProgress = shellStep;
    setComputeServices(services);
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(stopped.stopped);
    // The work ended at the step that read the key.
    ASSERT_GE(escapedAt, 0);
    EXPECT_LE(stopped.evaluations - escapedAt, 2 * kEvaluationsPerProgressStep);

    // The undo list as if Redo had not been chosen; the other document as it was.
    EXPECT_EQ(lociOf(placed.sketch).size(), 1u);
    EXPECT_EQ(placed.sketch->undoList[0], current);
    EXPECT_EQ(placed.sketch->undoList[1], redoing);
    EXPECT_EQ(savedBytes(otherDocument, dir.filePath(QStringLiteral("after.vqd"))), before);
    // Back in the event loop the progress closes and the stop is forgotten.
    testing::spinEventLoopUntil([] { return !samplingWorkStopped(); });
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->objectName() == QLatin1String("DelayDialog") && widget->isVisible());
    EXPECT_TRUE(frame->isEnabled());

    // A later Redo computes it all again.
    redo = testing::menuItemStartingWith(frame, QStringLiteral("&Redo"));
    ASSERT_TRUE(redo != nullptr && redo->isEnabled());
    redo->trigger();
    QApplication::processEvents();
    const std::vector<GObj*> loci = lociOf(placed.sketch);
    ASSERT_EQ(loci.size(), 2u);
    for (GObj* each : loci) EXPECT_TRUE(each->defined);
    EXPECT_TRUE(otherDocument->onSaveDocument(dir.filePath(QStringLiteral("other.vqd"))));
}

}  // namespace
}  // namespace trellion
