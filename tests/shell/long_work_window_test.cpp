// Long sampling work in the program's window: a family of loci (a locus of
// a locus) at the largest sample counts opens within the sampling budget,
// and Escape during a long recompute or a handed-over open stops it, before
// its window shows or after, leaving every open document intact and the
// undo list as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <functional>

#include "compute/compute_services.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/alerts/status_prompt.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/app/shell_state.h"
#include "shell/app/startup/single_instance.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/shell_texts.h"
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

// The document's bytes as a save writes them; the document stays as modified
// as it was.
QByteArray savedBytes(CVQDAppDoc* document, const QString& path) {
    const bool modified = document->isModified();
    const VqdErrTag code = saveDocumentToPath(document->record(), path.toStdU16String(), kSaveDocument);
    document->setModified(modified);
    if (isErrorCode(code)) return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shell's own progress step, driven through the test's clock moving a
// fixed time a step; `eachStep` acts between two steps, as a user would.
struct SteppedProgress {
    testing::ManualClock* clock = nullptr;
    int stepMs = 100;
    std::function<void(int step)> eachStep;
    int steps = 0;
    // The step at which the shell's step said to stop.
    int stoppedAt = -1;
    int (*shellStep)() = nullptr;
};

SteppedProgress* stepped = nullptr;

int steppingProgress() {
    stepped->clock->advance(stepped->stepMs);
    if (stepped->eachStep) stepped->eachStep(stepped->steps);
    const int goOn = stepped->shellStep();
    if (goOn == 0 && stepped->stoppedAt < 0) stepped->stoppedAt = stepped->steps;
    ++stepped->steps;
    return goOn;
}

class SteppedProgressScope {
  public:
    explicit SteppedProgressScope(SteppedProgress* progress) {
        progress->shellStep = computeServices().stepSamplingProgress;
        stepped = progress;
        ComputeServices services = computeServices();
        services.stepSamplingProgress = steppingProgress;
        setComputeServices(services);
    }
    ~SteppedProgressScope() {
        ComputeServices services = computeServices();
        services.stepSamplingProgress = stepped->shellStep;
        setComputeServices(services);
        stepped = nullptr;
    }
    SteppedProgressScope(const SteppedProgressScope&) = delete;
    SteppedProgressScope& operator=(const SteppedProgressScope&) = delete;
};

QWidget* shownProgressWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("DelayDialog") && widget->isVisible()) return widget;
    return nullptr;
}

// Escape as the window system gives it: to the window with the focus.
void pressEscape(QWidget* window) {
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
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

    // A document with an edit not saved, and the family with its outer locus
    // taken away by Undo, so that Redo computes it again.
    void prepareRedo() {
        other = newPlacedDocument();
        ASSERT_NE(other.sketch, nullptr);
        {
            CurrentSketchScope scope(other.sketch);
            testing::constructInSketch(constraint::Segment,
                                       {testing::freePointInSketch(40, 40), testing::freePointInSketch(90, 70)});
        }
        otherDocument = other.window->document();
        before = savedBytes(otherDocument, dir.filePath(QStringLiteral("before.vqd")));
        ASSERT_FALSE(before.isEmpty());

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
        current = placed.sketch->undoList[0];
        redoing = placed.sketch->undoList[1];
        ASSERT_NE(redoing, nullptr);
    }

    // Redo through the menu; the work it did.
    SamplingWork redo() {
        QAction* item = testing::menuItemStartingWith(frame, QStringLiteral("&Redo"));
        EXPECT_TRUE(item != nullptr && item->isEnabled());
        if (item == nullptr) return {};
        item->trigger();
        return samplingWorkSoFar();
    }

    // The undo list as if Redo had not been chosen; the other document as it was.
    void expectRedoTakenBack() {
        EXPECT_EQ(lociOf(placed.sketch).size(), 1u);
        EXPECT_EQ(placed.sketch->undoList[0], current);
        EXPECT_EQ(placed.sketch->undoList[1], redoing);
        EXPECT_EQ(savedBytes(otherDocument, dir.filePath(QStringLiteral("after.vqd"))), before);
        // Back in the event loop the progress closes and the stop is forgotten.
        testing::spinEventLoopUntil([] { return !samplingWorkStopped(); });
        EXPECT_EQ(shownProgressWindow(), nullptr);
        EXPECT_TRUE(frame->isEnabled());
    }

    PlacedDocument other;
    CVQDAppDoc* otherDocument = nullptr;
    QByteArray before;
    PlacedDocument placed;
    UndoRecord* current = nullptr;
    UndoRecord* redoing = nullptr;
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

TEST_F(LongWorkWindowTest, EscapeStopsALongRedoAndLeavesEveryDocumentAsItWas) {
    ASSERT_NO_FATAL_FAILURE(prepareRedo());
    // Redo, long enough for the progress window, and Escape in it.
    bool progressShown = false;
    std::int64_t escapedAt = -1;
    SteppedProgress progress{.clock = &clock, .stepMs = 100, .eachStep = [&](int) {
        QWidget* window = shownProgressWindow();
        if (escapedAt >= 0 || window == nullptr) return;
        progressShown = true;
        escapedAt = samplingWorkSoFar().evaluations;
        pressEscape(window);
    }};
    SamplingWork stopped;
    {
        const SteppedProgressScope scope(&progress);
        stopped = redo();
    }
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(stopped.stopped);
    // The work ended at the step that read the key.
    ASSERT_GE(escapedAt, 0);
    EXPECT_LE(stopped.evaluations - escapedAt, 2 * kEvaluationsPerProgressStep);
    expectRedoTakenBack();

    // A later Redo computes it all again.
    redo();
    QApplication::processEvents();
    const std::vector<GObj*> loci = lociOf(placed.sketch);
    ASSERT_EQ(loci.size(), 2u);
    for (GObj* each : loci) EXPECT_TRUE(each->defined);
    EXPECT_TRUE(otherDocument->onSaveDocument(dir.filePath(QStringLiteral("other.vqd"))));
}

TEST_F(LongWorkWindowTest, EscapeBeforeTheProgressWindowShowsStopsAtTheNextLook) {
    ASSERT_NO_FATAL_FAILURE(prepareRedo());
    // Pressed before the wait cursor (60 ms of work) and with the wait cursor
    // before the window (700 ms), each time on a Redo of its own: the work
    // stops within a few steps of 30 ms, the window never showing.
    for (const int pressedAtMs : {60, 700}) {
        SCOPED_TRACE(pressedAtMs);
        bool progressShown = false;
        std::int64_t escapedAt = -1;
        SteppedProgress progress{.clock = &clock, .stepMs = 30, .eachStep = [&](int step) {
            if (shownProgressWindow() != nullptr) progressShown = true;
            if (escapedAt >= 0 || (step + 1) * 30 < pressedAtMs) return;
            escapedAt = samplingWorkSoFar().evaluations;
            pressEscape(frame);
        }};
        SamplingWork stopped;
        {
            const SteppedProgressScope scope(&progress);
            stopped = redo();
        }
        ASSERT_GE(escapedAt, 0);
        EXPECT_TRUE(stopped.stopped);
        EXPECT_FALSE(progressShown);
        EXPECT_LE(progress.stoppedAt - pressedAtMs / 30, 1);
        EXPECT_LE(stopped.evaluations - escapedAt, 3 * kEvaluationsPerProgressStep);
        expectRedoTakenBack();
    }
}

// The family handed over to the running copy, as a second start does, while
// another document holds an unsaved edit: a second hand-over that comes while
// the first one's computing runs waits for it to end, Escape stops the
// computing, and the other document is left as it was, its Save working.
TEST_F(LongWorkWindowTest, AHandedOverOpenStopsWithTheOtherDocumentsUntouched) {
    const PlacedDocument other = newPlacedDocument();
    ASSERT_NE(other.sketch, nullptr);
    {
        CurrentSketchScope scope(other.sketch);
        testing::constructInSketch(constraint::Segment,
                                   {testing::freePointInSketch(40, 40), testing::freePointInSketch(90, 70)});
    }
    CVQDAppDoc* otherDocument = other.window->document();
    otherDocument->setModified(true);
    const QString smallPath = dir.filePath(QStringLiteral("small.vqd"));
    const QByteArray before = savedBytes(otherDocument, smallPath);
    ASSERT_FALSE(before.isEmpty());

    PlacedDocument made;
    ASSERT_NE(newFamilyDocument(kLargest, kLargest, &made).outer, nullptr);
    const QString familyPath = dir.filePath(QStringLiteral("family.vqd"));
    CVQDAppDoc* family = made.window->document();
    ASSERT_TRUE(family->onSaveDocument(familyPath));
    ASSERT_TRUE(app->documents()->closeDocument(family));
    endSamplingWork();
    const std::size_t open = app->documents()->documents().size();

    // At the step that shows the window a second start hands the small
    // document over, its message read while the window lets events through;
    // three steps later the user presses Escape.
    QString note;
    int shownAt = -1;
    bool openedMeanwhile = false;
    SingleInstance::HandOver second = SingleInstance::HandOver::NoAnswer;
    SteppedProgress progress{.clock = &clock, .stepMs = 100, .eachStep = [&](int step) {
        if (app->documents()->documents().size() != open) openedMeanwhile = true;
        QWidget* window = shownProgressWindow();
        if (window == nullptr) return;
        if (shownAt < 0) {
            shownAt = step;
            if (const auto* label = window->findChild<QLabel*>(QStringLiteral("note"))) note = label->text();
            ShellState& shell = shellState();
            const int guard = shell.engineUpdateGuard;
            shell.engineUpdateGuard = 1;
            second = SingleInstance(name).handOver({smallPath});
            shell.engineUpdateGuard = guard;
        } else if (step == shownAt + 3) {
            pressEscape(window);
        }
    }};
    {
        const SteppedProgressScope scope(&progress);
        ASSERT_EQ(SingleInstance(name).handOver({familyPath}), SingleInstance::HandOver::Taken);
        testing::spinEventLoopUntil([&] { return app->documents()->documents().size() > open; });
    }
    ASSERT_GE(shownAt, 0) << "the open was long enough for the window";
    EXPECT_EQ(second, SingleInstance::HandOver::Taken) << "the running copy answered while it computed";
    EXPECT_FALSE(openedMeanwhile) << "nothing opened in the middle of the open";
    EXPECT_EQ(note, shell_texts::kComputingStopNote);
    EXPECT_EQ(progress.stoppedAt, shownAt + 3) << "stopped at the step that read the key";

    // The family is open, what was not computed left undefined; the other
    // document keeps its edit unsaved, and its Save writes what it held.
    ASSERT_EQ(app->documents()->documents().size(), open + 1);
    EXPECT_TRUE(otherDocument->isModified());
    EXPECT_EQ(savedBytes(otherDocument, dir.filePath(QStringLiteral("after.vqd"))), before);
    // The second hand-over opens once the first has ended.
    testing::spinEventLoopUntil([&] { return app->documents()->documents().size() == open + 2; });
    EXPECT_EQ(app->documents()->documents().size(), open + 2);
    EXPECT_TRUE(frame->isEnabled());
    const QString otherPath = dir.filePath(QStringLiteral("other.vqd"));
    ASSERT_TRUE(otherDocument->onSaveDocument(otherPath));
    EXPECT_FALSE(otherDocument->isModified());
    QFile saved(otherPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
}

}  // namespace
}  // namespace trellion
