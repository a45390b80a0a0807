/*
 * Checks how a long operation shows itself and how it is stopped. A period is begun, told of its
 * progress by steps and ended; the steps compare the elapsed time with their thresholds, put up
 * the wait cursor and then the dialog, and let waiting events through. A manual clock sets the
 * elapsed time, so the tests move it before a step instead of sleeping. Cancelling clears a
 * keep-going flag in the shared shell state, and a step reports that by returning 0. The state
 * outlives a period, so each test ends the ones it began.
 */
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QKeyEvent>

#include "core/alerts/status_prompt.h"
#include "core/tasks/task_list.h"
#include "core/text/string_groups.h"
#include "compute/compute_services.h"
#include "document/open_document/document_record.h"
#include "document/files/busy_period.h"
#include "shell/app/engine_loop/busy_progress.h"
#include "shell/app/engine_loop/engine_update_step.h"
#include "shell/app/shell_state.h"
#include "../../shell_test_support.h"

namespace trellion {
namespace {

// The kind of operation given to a new period; its prompt and its dialog title read "Opening…".
constexpr int kOpening = 1;

class BusyProgressTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Without this the engine step runs no tasks and answers 0, and the pumping test could not
        // tell a held engine from one that is not ready.
        shellState().menusReady = true;
        window = std::make_unique<QWidget>();
        setBusyMainWindow(window.get());
        window->show();
    }
    // The task leaves the list first, because the list refers to a record inside this fixture.
    // Tests that never added it, or never installed the document services, come through here too.
    void TearDown() override {
        unlinkTask(&task);
        removeDocumentBusyProgress();
        window.reset();
        resetShellState();
        ShellTest::TearDown();
    }
    // A prompt that was never set leaves the pointer null and reads as empty, so isEmpty() covers
    // both cases.
    static QString prompt() {
        const char16_t* text = nullptr;
        getStatusPrompt(&text);
        return text ? QString::fromUtf16(text) : QString();
    }
    static bool waitCursor() {
        return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }

    std::unique_ptr<QWidget> window;
    TaskRecord task;
};

TEST_F(BusyProgressTest, CursorAfterHalfASecondDialogAfterOne) {
    // The steps below fall at 400, 600 and 1000 ms after this start: under the cursor's threshold,
    // past it, and at the dialog's.
    BusyRecord* busy = newBusyProgress(kOpening, 100, true);
    clock.advance(400);
    EXPECT_EQ(stepBusyProgress(busy, 10), 1);
    EXPECT_FALSE(shellState().busyCursorShown) << "a short operation shows nothing";
    EXPECT_FALSE(waitCursor());
    EXPECT_TRUE(prompt().isEmpty());

    clock.advance(200);
    EXPECT_EQ(stepBusyProgress(busy, 20), 1);
    EXPECT_TRUE(shellState().busyCursorShown);
    EXPECT_TRUE(waitCursor());
    EXPECT_EQ(prompt(), u"Opening…");
    EXPECT_EQ(busy->dialog, nullptr);

    clock.advance(400);
    stepBusyProgress(busy, 30);
    ASSERT_NE(busy->dialog, nullptr);
    EXPECT_FALSE(shellState().busyCursorShown) << "the arrow at the step that opens the dialog";
    EXPECT_FALSE(waitCursor());
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(busy->dialog->windowTitle(), u"Opening…");
    EXPECT_TRUE(busy->dialog->progress()->isVisibleTo(busy->dialog));

    // The clock has not moved since the last step: with the dialog already open, a step alone
    // brings the wait cursor back and moves the bar.
    stepBusyProgress(busy, 40);
    EXPECT_TRUE(waitCursor());
    EXPECT_EQ(busy->dialog->progress()->value(), 40);

    endBusyProgress(busy);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(shellState().busyCursorShown);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(prompt().isEmpty());
}

TEST_F(BusyProgressTest, CancelStopsTheOperationAtItsNextStep) {
    BusyRecord* busy = newBusyProgress(kOpening, 0, true);
    // The full second passes before the first step, so that single step opens the dialog.
    clock.advance(1000);
    stepBusyProgress(busy, 0);
    ASSERT_NE(busy->dialog, nullptr);
    EXPECT_FALSE(busy->dialog->progress()->isVisibleTo(busy->dialog)) << "no range, no bar";
    QTest::mouseClick(busy->dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(stepBusyProgress(busy, 0), 0);
    EXPECT_TRUE(busy->dialog->isVisible()) << "the dialog stays until the period ends";
    endBusyProgress(busy);
    // The click cleared a flag that all periods share; beginning a period has to set it again, or
    // this one would stop at its first step.
    BusyRecord* next = newBusyProgress(kOpening, 0, true);
    EXPECT_EQ(shellState().busyKeepGoing, 1) << "a new period may go on";
    endBusyProgress(next);
}

TEST_F(BusyProgressTest, WithoutCancelTheDialogIsLowerAndHasNoButton) {
    DelayDialog withCancel(nullptr, "Saving…", 0, true);
    DelayDialog without(nullptr, "Saving…", 0, false);
    EXPECT_TRUE(withCancel.cancelButton()->isVisibleTo(&withCancel));
    EXPECT_FALSE(without.cancelButton()->isVisibleTo(&without));
    QTest::mouseClick(withCancel.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(shellState().busyKeepGoing, 0);
    // Set back by hand, since the click on the other dialog cleared it; only then does the check
    // after reject() show that a dialog without the button leaves it alone.
    shellState().busyKeepGoing = 1;
    without.reject();
    EXPECT_EQ(shellState().busyKeepGoing, 1) << "nothing to cancel";
    EXPECT_LT(without.sizeHint().height(), withCancel.sizeHint().height());
}

// The window is at least as wide as its title in the title bar's font with
// room for the bar's buttons, whatever the text and the size of the font
// (as a larger scale or a user's larger font makes it); so is the computing
// window, whose note says what stopping does.
TEST_F(BusyProgressTest, TheWindowHoldsItsTitle) {
    const QFont kept = QApplication::font();
    for (const qreal points : {9.0, 11.25, 18.0}) {
        QFont font("DejaVu Sans");
        font.setPointSizeF(points);
        QApplication::setFont(font);
        for (int index = 0; index <= kProgressComputing; ++index) {
            const std::u16string_view text = groupStringView(kProgressTextGroup, index);
            const QString title = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
            for (const bool cancel : {false, true}) {
                SCOPED_TRACE(::testing::Message() << points << " points, " << title.toStdString()
                                                << (cancel ? ", with Cancel" : ""));
                const QString note = index == kProgressComputing ? QStringLiteral("Stopping leaves it undone.") : QString();
                DelayDialog dialog(nullptr, title, 0, cancel, note);
                QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
                titleFont.setBold(true);
                // Room for the buttons is taken as two title bar heights: a bar 24 pixels high
                // asks for 48 pixels beyond the bold title.
                const int buttons = 2 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
                EXPECT_GE(dialog.width(), QFontMetrics(titleFont).horizontalAdvance(title) + buttons);
                EXPECT_GE(dialog.width(), dialog.minimumSizeHint().width());
                if (const auto* said = dialog.findChild<QLabel*>(QStringLiteral("note"))) {
                    // The note wraps inside the window, every word on show.
                    EXPECT_TRUE(said->wordWrap());
                    EXPECT_GE(dialog.height(), dialog.heightForWidth(dialog.width()));
                }
            }
        }
    }
    // The font belongs to the whole application, so later tests would measure with the last size
    // tried.
    QApplication::setFont(kept);
}

TEST_F(BusyProgressTest, PumpingKeepsTheEngineOut) {
    // Static, because the task's callback captures nothing; set to 0 again in case the test is
    // repeated in one process.
    static int runs = 0;
    runs = 0;
    addTimedTask(&task, [](TaskRecord*, std::int32_t) -> std::int32_t {
        ++runs;
        return 1;
    }, 0, 0);
    BusyRecord* busy = newBusyProgress(kOpening, 10, false);
    // With the second gone, the next step opens the dialog, and the step after it pumps events
    // with the dialog up.
    clock.advance(1000);
    stepBusyProgress(busy, 0);
    int nested = -1;
    // Fires only when events are next processed, which is inside the following step. If it never
    // fired, nested would stay -1; a result of 1 with runs still 0 means the engine was entered
    // but ran no task.
    QTimer::singleShot(0, [&] { nested = syncEngineAfterInput(false); });
    stepBusyProgress(busy, 5);
    EXPECT_EQ(nested, 1) << "the step from inside the pump returned at once";
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(shellState().engineUpdateGuard, 0);
    endBusyProgress(busy);
    // Input the pump held is handed over first, by a posted event; until
    // then the engine waits for it.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(syncEngineAfterInput(false), 1);
    EXPECT_EQ(runs, 1);
}

// Escape pressed while a document opens, before its computing begins (in
// the "Opening…" window, which offers no Cancel, or in the program's window
// under it): the computing that follows in the same open stops at its first
// step. The next operation may go on.
TEST_F(BusyProgressTest, EscapeWhileOpeningStopsTheComputingThatFollows) {
    // From here the test goes through the service tables, as the document and computing code do;
    // TearDown takes the entries out.
    installDocumentBusyProgress();
    for (const bool inTheWindow : {true, false}) {
        SCOPED_TRACE(inTheWindow ? "in the Opening window" : "in the program's window");
        const DocumentShellServices documents = documentShellServices();
        documents.beginBusyProgress(kOpening, 100);
        clock.advance(1000);
        documents.stepBusyProgress(10);
        // These services hand back no record of the period, so the dialog is looked up by its
        // object name among the visible top-level windows.
        QWidget* opening = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("DelayDialog") && top->isVisible()) opening = top;
        ASSERT_NE(opening, nullptr);
        // Posted, not sent: the key waits in the queue until the next step pumps events, as a real
        // key press would. Qt deletes the event after delivery.
        QCoreApplication::postEvent(inTheWindow ? opening : window.get(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        clock.advance(100);
        documents.stepBusyProgress(20);
        EXPECT_EQ(computeServices().stepSamplingProgress(), 0) << "the computing of the open stops";
        // The computing ran within the open, so it ends first and the open's own period after it.
        computeServices().endSamplingProgress();
        documents.endBusyProgress();
        EXPECT_TRUE(window->isEnabled());
    }
    // Both opens are over, so the Escape that stopped them must not reach a computing begun on its
    // own.
    EXPECT_EQ(computeServices().stepSamplingProgress(), 1) << "the next operation goes on";
    computeServices().endSamplingProgress();
}

}  // namespace
}  // namespace trellion
