// Long sampling work in the program's window: a family of loci (a locus of
// a locus) at the largest sample counts opens within the sampling budget,
// and Escape during a long recompute or a handed-over open stops it, before
// its window shows or after, leaving every open document intact and the
// undo list as it was. Input that comes while the engine works, given as the
// window system gives it, reaches nothing in the middle of the work: it
// waits, in its order, and is handed over when the work ends, except the
// presses, wheel turns and keys aimed at the program while its busy window
// shows, which are dropped as a disabled window drops them. A drag whose step
// shows the busy window, stopped or not, ends at its release; a click on a
// running Animate button made during a step stops the motion before the
// heartbeat steps it again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWindow>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_press.h"
#include "actions/entries/entry_targets.h"
#include "compute/calculations/expression_object.h"
#include "compute/compute_services.h"
#include "compute/parameters/parameters.h"
#include "compute/sampling/creation/locus_construction.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/alerts/status_prompt.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/constraints/constraint.h"
#include "model/drag/tracked_drag.h"
#include "model/kinds/kind_data.h"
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
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"
#include "stepped_progress.h"
#include "support/family_of_loci.h"
#include "support/sketch_construction.h"
#include "window_system_input.h"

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

using testing::shownProgressWindow;
using testing::SteppedProgress;
using testing::SteppedProgressScope;
using testing::WindowSystemInput;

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

// An open that Escape stops says so in the status bar, not that the loci
// were sampled more coarsely, which a full open of the same family says.
TEST_F(LongWorkWindowTest, AnOpenStoppedByEscapeSaysInTheStatusBarThatItWasStopped) {
    PlacedDocument made;
    ASSERT_NE(newFamilyDocument(kLargest, kLargest, &made).outer, nullptr);
    const QString path = dir.filePath(QStringLiteral("family.vqd"));
    CVQDAppDoc* document = made.window->document();
    ASSERT_TRUE(document->onSaveDocument(path));
    ASSERT_TRUE(app->documents()->closeDocument(document));
    endSamplingWork();
    clearStatusPrompt(0);

    int escapedAt = -1;
    SteppedProgress progress{.clock = &clock, .stepMs = 100, .eachStep = [&](int step) {
        QWidget* window = shownProgressWindow();
        if (escapedAt >= 0 || window == nullptr) return;
        escapedAt = step;
        pressEscape(window);
    }};
    CVQDAppDoc* opened = nullptr;
    {
        const SteppedProgressScope scope(&progress);
        opened = app->openDocumentFile(path);
    }
    ASSERT_NE(opened, nullptr);
    ASSERT_GE(escapedAt, 0) << "the open was long enough for the window";
    EXPECT_GE(progress.stoppedAt, escapedAt);
    // Back in the event loop the busy prompt gives way to the notice.
    const QString busy = QStringLiteral("Computing…");
    testing::spinEventLoopUntil([&] { return !statusText().isEmpty() && statusText() != busy; });
    EXPECT_EQ(statusText(), QStringLiteral("Computing was stopped: some loci, plots and iterations may be drawn "
                                           "in part or stay undefined until they change."));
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

// Work that a program leaves open when it ends (its loop never went idle
// after it: the window tests end the program right after their work) takes
// nothing into the next program: there the stepped clock starts over, and
// an Escape pressed before the progress window shows is looked for at once,
// not once the new clock has caught up with the old work's last look.
TEST_F(LongWorkWindowTest,
       WorkLeftOpenByAProgramThatEndedDoesNotDelayTheNextProgramsLookForEscape) {
    clock.advance(5000);
    PlacedDocument made;
    ASSERT_NE(newFamilyDocument(kLargest, kLargest, &made).outer, nullptr);
    const QString path = dir.filePath(QStringLiteral("family.vqd"));
    ASSERT_TRUE(made.window->document()->onSaveDocument(path));
    // The next program, on a clock of its own, as the next test starts it.
    TearDown();
    testing::ManualClock next;
    ASSERT_NO_FATAL_FAILURE(SetUp());

    bool progressShown = false;
    int pressedAt = -1;
    SteppedProgress progress{.clock = &next, .stepMs = 30, .eachStep = [&](int step) {
                                 if (shownProgressWindow() != nullptr)
                                     progressShown = true;
                                 if (pressedAt >= 0 || (step + 1) * 30 < 60)
                                     return;
                                 pressedAt = step;
                                 pressEscape(frame);
                             }};
    {
        const SteppedProgressScope scope(&progress);
        ASSERT_NE(app->openDocumentFile(path), nullptr);
    }
    ASSERT_GE(pressedAt, 0);
    EXPECT_FALSE(progressShown);
    EXPECT_GE(progress.stoppedAt, pressedAt);
    EXPECT_LE(progress.stoppedAt - pressedAt, 1) << "stopped at the next look";
    testing::spinEventLoopUntil([] { return !samplingWorkStopped(); });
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

// A family small enough to compute quickly, long enough for a tick or a Redo
// of some fifty progress steps.
constexpr std::int32_t kInnerSamples = 2000;
constexpr std::int32_t kOuterSamples = 100;

// What reached the program's window and its sketch view, in order: input
// that passes the window reaches every handler of the program. `during`
// counts what came while the work was in a progress step.
class InputLog : public QObject {
  public:
    struct Entry {
        QEvent::Type type;
        QPoint at;
        int key;
        bool operator==(const Entry&) const = default;
    };

    InputLog(QWindow* window, QWidget* viewport, const SteppedProgress* work)
        : window_(window), viewport_(viewport), work_(work) {
        window->installEventFilter(this);
        viewport->installEventFilter(this);
    }
    ~InputLog() override {
        if (window_) window_->removeEventFilter(this);
        if (viewport_) viewport_->removeEventFilter(this);
    }
    // Commands chosen by their shortcuts while the work ran.
    void watchCommands(QWidget* frame) {
        for (QAction* action : frame->findChildren<QAction*>())
            connect(action, &QAction::triggered, this, [this] { noteEntered(); });
    }

    std::vector<Entry> viewportMice;
    std::vector<int> keyPresses;
    int enteredDuringWork = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
        const bool input = mouse || type == QEvent::KeyPress || type == QEvent::KeyRelease ||
                           type == QEvent::Wheel || type == QEvent::Enter || type == QEvent::Leave;
        if (input) noteEntered();
        if (watched == viewport_ && mouse)
            viewportMice.push_back({type, static_cast<QMouseEvent*>(event)->position().toPoint(), 0});
        if (watched == window_ && type == QEvent::KeyPress) keyPresses.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }

  private:
    void noteEntered() {
        if (work_->inStep) ++enteredDuringWork;
    }
    QPointer<QWindow> window_;
    QPointer<QWidget> viewport_;
    const SteppedProgress* work_;
};

QByteArray bytesOfFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LongWorkInputTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        placed = newActiveDocument();
        ASSERT_NE(placed.view, nullptr);
        viewport = placed.view->viewport();
    }

    void makeFamily(bool outerUndoable) {
        CurrentSketchScope scope(placed.sketch);
        family = testing::buildFamilyOfLoci(kInnerSamples, kOuterSamples, outerUndoable);
        ASSERT_NE(family.outer, nullptr);
    }
    QPoint viewPoint(DPoint p) const {
        return QPoint(static_cast<int>(std::lround(p.x)) - placed.sketch->window.left,
                      static_cast<int>(std::lround(p.y)) - placed.sketch->window.top);
    }
    // The free point the family hangs on at (x, y), in the sketch.
    GObj* freePointAt(double x, double y) const {
        for (GObj* o = placed.sketch->firstObject; o != nullptr && o != kUnlinked; o = o->next)
            if (o->constraint == constraint::Free && pointData(o).location.x == x && pointData(o).location.y == y)
                return o;
        return nullptr;
    }
    // Spins the program's loop until the work that ran has ended: its
    // progress closed and its stop forgotten.
    void settle() {
        testing::spinEventLoopUntil([] { return shownProgressWindow() == nullptr && !samplingWorkStopped(); });
        QApplication::processEvents();
    }

    // The program's window takes the input again once a window over it has
    // gone, as the window manager gives it back.
    void activateFrame() {
        frame->activateWindow();
        testing::spinEventLoopUntil([&] { return placed.view->isActiveWindow(); }, 2000);
    }

    PlacedDocument placed;
    QWidget* viewport = nullptr;
    testing::FamilyOfLoci family;
};

// Press on a point the family hangs on, move it 20 and 40 pixels, and let go
// while the step that moves it computes: with Escape pressed in the busy
// window or not, the drag ends at the release; nothing reached the engine in
// the middle of the step; then a click takes the selection away. Without
// Escape, Undo takes the drag back, Save writes and Quit asks; Escape took
// the drag back already.
TEST_F(LongWorkInputTest, ADragWhoseStepShowsTheBusyWindowEndsAtItsRelease) {
    ASSERT_NO_FATAL_FAILURE(makeFamily(false));
    GObj* dragged = freePointAt(100, 80);
    ASSERT_NE(dragged, nullptr);
    CVQDAppDoc* document = placed.window->document();
    const QString path = dir.filePath(QStringLiteral("family.vqd"));
    ASSERT_TRUE(document->doSave(path, true));
    settle();

    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape pressed in the busy window" : "no Escape");
        activateFrame();
        const DPoint start = pointData(dragged).location;
        const bool modifiedBefore = document->isModified();
        const QPoint from = viewPoint(start);
        const QPoint to = from + QPoint(40, 0);
        WindowSystemInput input(frame);
        SteppedProgress work{.clock = &clock, .stepMs = 100};
        InputLog log(frame->windowHandle(), viewport, &work);
        log.watchCommands(frame);
        bool shown = false;
        bool released = false;
        work.eachStep = [&](int step) {
            if (released) return;
            if (step == 2) input.move(viewport, to);
            if (shownProgressWindow() == nullptr) return;
            shown = true;
            if (escape) input.key(Qt::Key_Escape);
            input.release(viewport, to);
            released = true;
        };
        {
            const SteppedProgressScope scope(&work);
            // The press and the first move come before the work: the drag
            // begins, and its first step computes.
            input.press(viewport, from);
            input.move(viewport, from + QPoint(20, 0));
            clock.advance(40);
            testing::spinEventLoopUntil([&] { return released && !isTrackedDragActive(); });
            settle();
        }
        ASSERT_TRUE(shown) << "the step was long enough for the busy window";
        EXPECT_EQ(work.stoppedAt >= 0, escape);
        ASSERT_FALSE(isTrackedDragActive()) << "the drag ended at its release";
        EXPECT_EQ(log.enteredDuringWork, 0) << "input reached the program in the middle of the step";
        // The press comes with the move that brings the pointer there.
        const std::vector<InputLog::Entry> inOrder{{QEvent::MouseMove, from, 0},
                                                   {QEvent::MouseButtonPress, from, 0},
                                                   {QEvent::MouseMove, from + QPoint(20, 0), 0},
                                                   {QEvent::MouseMove, to, 0},
                                                   {QEvent::MouseButtonRelease, to, 0}};
        EXPECT_EQ(log.viewportMice, inOrder) << "the last move and the release come after the step";
        EXPECT_TRUE(frame->isEnabled());
        const DPoint moved = pointData(dragged).location;
        if (escape) {
            // The stop took the whole drag back.
            EXPECT_EQ(moved.x, start.x);
            EXPECT_EQ(moved.y, start.y);
            EXPECT_EQ(document->isModified(), modifiedBefore);
        } else {
            EXPECT_NE(moved.x, start.x);
        }

        // A click on empty paper takes the selection away and moves nothing.
        activateFrame();
        ASSERT_TRUE(isSelectedGObj(*dragged));
        input.click(viewport, QPoint(30, 150));
        settle();
        EXPECT_FALSE(isSelectedGObj(*dragged));
        EXPECT_EQ(pointData(dragged).location.x, moved.x);
        if (escape) {
            continue;
        }

        // Save writes the moved point; Undo takes the drag back; Quit asks.
        ASSERT_TRUE(QFile::remove(path));
        input.key(Qt::Key_S, Qt::ControlModifier);
        settle();
        EXPECT_FALSE(bytesOfFile(path).isEmpty()) << "Save wrote";
        EXPECT_FALSE(document->isModified());
        input.key(Qt::Key_Z, Qt::ControlModifier);
        settle();
        EXPECT_EQ(pointData(dragged).location.x, start.x) << "Undo took the drag back in one step";
        EXPECT_EQ(pointData(dragged).location.y, start.y);
        EXPECT_TRUE(document->isModified());
        QString asked;
        testing::answerMessageBox(QMessageBox::Cancel, &asked);
        input.key(Qt::Key_Q, Qt::ControlModifier);
        testing::spinEventLoopUntil([&] { return !asked.isEmpty(); });
        EXPECT_EQ(asked, QStringLiteral("Save changes to %1?").arg(document->title()));
        settle();
        ASSERT_TRUE(frame->isVisible());
    }
}

// During a long Redo: a hover, a press and a drag on the paper, and Undo's
// key before the busy window shows; a click and a move while it shows. None
// reaches the program in the middle of the work. Afterwards the first ones
// come in their order (Undo taking the Redo back), the click is dropped and
// the move kept.
TEST_F(LongWorkInputTest, InputDuringALongRedoWaitsInOrderOrIsDroppedUnderTheBusyWindow) {
    ASSERT_NO_FATAL_FAILURE(makeFamily(true));
    QAction* undo = nullptr;
    testing::spinEventLoopUntil([&] {
        undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
        return undo != nullptr && undo->isEnabled();
    });
    ASSERT_TRUE(undo != nullptr && undo->isEnabled());
    undo->trigger();
    settle();
    ASSERT_EQ(lociOf(placed.sketch).size(), 1u);

    const QPoint paper(40, 300);
    WindowSystemInput input(frame);
    SteppedProgress work{.clock = &clock, .stepMs = 100};
    InputLog log(frame->windowHandle(), viewport, &work);
    log.watchCommands(frame);
    bool shown = false;
    bool underWindow = false;
    work.eachStep = [&](int step) {
        if (step == 1) {
            input.move(viewport, paper);
            input.move(viewport, paper + QPoint(5, 0));
        } else if (step == 3) {
            input.press(viewport, paper);
            input.move(viewport, paper + QPoint(10, 10));
        } else if (step == 4) {
            input.move(viewport, paper + QPoint(20, 20));
            input.release(viewport, paper + QPoint(20, 20));
            input.key(Qt::Key_Z, Qt::ControlModifier);
        } else if (shownProgressWindow() != nullptr && !underWindow) {
            shown = true;
            underWindow = true;
            input.click(viewport, paper + QPoint(30, 0));
            input.move(viewport, paper + QPoint(60, 0));
        }
    };
    {
        const SteppedProgressScope scope(&work);
        QAction* redo = testing::menuItemStartingWith(frame, QStringLiteral("&Redo"));
        ASSERT_TRUE(redo != nullptr && redo->isEnabled());
        redo->trigger();
        settle();
    }
    ASSERT_TRUE(shown) << "the Redo was long enough for the busy window";
    EXPECT_EQ(log.enteredDuringWork, 0) << "input reached the program in the middle of the Redo";
    // Each press comes with the move that brings the pointer to it, the
    // dropped click's too.
    const std::vector<InputLog::Entry> handedOver{
        {QEvent::MouseMove, paper, 0},
        {QEvent::MouseMove, paper + QPoint(5, 0), 0},
        {QEvent::MouseMove, paper, 0},
        {QEvent::MouseButtonPress, paper, 0},
        {QEvent::MouseMove, paper + QPoint(10, 10), 0},
        {QEvent::MouseMove, paper + QPoint(20, 20), 0},
        {QEvent::MouseButtonRelease, paper + QPoint(20, 20), 0},
        {QEvent::MouseMove, paper + QPoint(30, 0), 0},
        {QEvent::MouseMove, paper + QPoint(60, 0), 0},
    };
    EXPECT_EQ(log.viewportMice, handedOver);
    EXPECT_EQ(log.keyPresses, std::vector<int>{Qt::Key_Z});
    EXPECT_EQ(lociOf(placed.sketch).size(), 1u) << "Undo's key came after the Redo and took it back";
    EXPECT_TRUE(frame->isEnabled());
}

// A locus of the midpoint of a point on a circle and the image of a point
// dilated by a parameter: each value of the parameter computes the locus
// again, some ten progress steps.
constexpr std::int32_t kAnimatedLocusSamples = 40000;

double valueOf(const GObj* parameter) {
    double value = 0;
    valueObjectValue(parameter, &value);
    return value;
}

// A click on the running Animate button of a parameter, made while a step of
// its motion computes, waits for the step and then stops the motion before
// the heartbeat steps it again; the click that starts it steps it at the
// next heartbeat.
TEST_F(LongWorkInputTest, AClickOnARunningAnimateButtonStopsItBeforeTheNextStep) {
    GObj* parameter = nullptr;
    GObj* button = nullptr;
    {
        CurrentSketchScope scope(placed.sketch);
        parameter = newParameterFromValue(1.0);
        ASSERT_NE(parameter, nullptr);
        GObj* middle = testing::freePointInSketch(300, 300);
        GObj* circle = testing::constructInSketch(constraint::CircleFromTwoPoints,
                                                  {middle, testing::freePointInSketch(420, 300)});
        GObj* driver = testing::constructInSketch(constraint::PointOnPath, {circle});
        GObj* far = testing::constructInSketch(constraint::DilateMeasureFactor,
                                               {testing::freePointInSketch(100, 80), middle, parameter});
        GObj* segment = testing::constructInSketch(constraint::Segment, {driver, far});
        LocusRequest request;
        request.recordUndo = false;
        request.traced = testing::constructInSketch(constraint::Midpoint, {segment});
        request.start = driver;
        GObj* locus = constructLocus(circle, request);
        ASSERT_TRUE(locus != nullptr && setSamplerSampleCount(locus, kAnimatedLocusSamples));
        // The entries a new button takes: the parameter runs continuously.
        ListRef targets = 0;
        ListRef entries = 0;
        ASSERT_NE(newAnimationEntries(std::span<GObj* const>(&parameter, 1), &targets, &entries), 0);
        button = createActionButton(button_type::Animate, targets, entries, nullptr, false);
        ASSERT_NE(button, nullptr);
        buttonData(button).x = 40;
        buttonData(button).y = 200;
        layoutButtonFrame(button);
    }
    settle();
    activateFrame();
    const ButtonKindData& data = buttonData(button);
    const QPoint face(data.x + data.frameRight / 2 - placed.sketch->window.left,
                      data.y + data.frameBottom / 2 - placed.sketch->window.top);

    WindowSystemInput input(frame);
    SteppedProgress work{.clock = &clock, .stepMs = 10};
    const double start = valueOf(parameter);
    std::optional<double> firstStepped;
    std::int32_t clickTick = -1;
    // The values the parameter took from the stopping click on.
    std::vector<double> after;
    work.eachStep = [&](int) {
        const double value = valueOf(parameter);
        if (!firstStepped) firstStepped = value;
        const std::int32_t tick = placed.sketch->heartbeat.tickCount;
        if (clickTick < 0 && buttonActionRunning(button) && tick >= 3) {
            // A few heartbeats into the motion, while its step computes.
            clickTick = tick;
            input.click(viewport, face);
            after.push_back(value);
        } else if (clickTick >= 0 && value != after.back()) {
            after.push_back(value);
        }
    };
    {
        const SteppedProgressScope scope(&work);
        input.click(viewport, face);
        testing::spinEventLoopUntil([&] { return clickTick >= 0 && !buttonActionRunning(button); });
        settle();
    }
    ASSERT_TRUE(firstStepped.has_value());
    EXPECT_NE(*firstStepped, start) << "the first heartbeat after the click steps the motion";
    ASSERT_GE(clickTick, 0) << "the motion ran";
    EXPECT_EQ(shownProgressWindow(), nullptr);
    EXPECT_FALSE(buttonActionRunning(button)) << "the click stopped the motion";
    if (valueOf(parameter) != after.back()) after.push_back(valueOf(parameter));
    // The step under way when the click came ends, and none follows it.
    EXPECT_EQ(after.size(), 1u) << "heartbeats that stepped the motion after the stopping click: "
                                << after.size() - 1;
}

}  // namespace
}  // namespace trellion
