#include "shell/app/engine_loop/busy_progress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <utility>

#include "core/text/string_groups.h"
#include "compute/compute_services.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/text/wide_text.h"
#include "document/files/busy_period.h"
#include "document/open_document/document_record.h"
#include "document/online/remote_download.h"
#include "model/drag/tracked_drag.h"
#include "shell/app/engine_loop/held_input.h"
#include "shell/app/engine_loop/input_polling.h"
#include "shell/app/shell_state.h"
#include "shell/documents/shell_texts.h"

namespace trellion {

namespace {

constexpr int kBusyCursorMs = 500;
constexpr int kDelayDialogMs = 1000;
// Before its window shows, long computing looks for Escape at the first
// progress step this long after the last look: soon enough for a user,
// seldom enough to cost nothing.
constexpr int kEscapeLookMs = 25;

QWidget* mainWindow = nullptr;
// The one period the document layer runs at a time.
BusyRecord* computePeriod = nullptr;
BusyRecord* documentPeriod = nullptr;
BusyRecord* samplingPeriod = nullptr;
int openPeriods = 0;

// Escape stops long sampling work wherever the focus is, as Cancel does;
// a press or a key outside the engine's work ends the work of the operation
// before, so a stop does not outlive it.
class SamplingInputFilter : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return false;
        ShellState& shell = shellState();
        if (!shell.engineUpdateGuard) {
            endSamplingWork();
            return false;
        }
        // Escape while a document opens stops the computing that follows in
        // the same operation, when it begins before the computing does.
        if ((samplingPeriod != nullptr || documentPeriod != nullptr) && type == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            shell.busyKeepGoing = 0;
            return true;
        }
        return false;
    }
};

SamplingInputFilter* samplingInput = nullptr;
TimeValue escapeLookedAt = 0;

// An Escape pressed before the window shows stops the work too: the waiting
// events are looked through with the engine kept out, the press taken and
// every other key or click kept until the operation ends.
void lookForEscape(BusyRecord* record, bool now = false) {
    if (record->dialog != nullptr || qApp == nullptr) return;
    if (!now && !deadlinePassed(addMillisToTime(escapeLookedAt, kEscapeLookMs)))
        return;
    escapeLookedAt = timeNow();
    ShellState& shell = shellState();
    const int guard = shell.engineUpdateGuard;
    shell.engineUpdateGuard = 1;
    if (takeWaitingEscape()) shell.busyKeepGoing = 0;
    shell.engineUpdateGuard = guard;
}

// What the title needs of the window's width: its text in the title bar's
// font (bold, as window managers draw it) and room for the bar's buttons.
int titleBarWidth(const QWidget* window, const QString& title) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int button = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return QFontMetrics(font).horizontalAdvance(title) + 4 * button;
}

bool elapsed(const BusyRecord* record, int ms) {
    return deadlinePassed(addMillisToTime(record->start, ms));
}

QString progressText(int index) {
    const std::u16string_view text = groupStringView(kProgressTextGroup, index);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

void busyPrompt(char16_t** text, const StatusPromptProvider* provider) {
    const auto index = static_cast<int>(reinterpret_cast<std::intptr_t>(provider->context));
    const std::u16string item(groupStringView(kProgressTextGroup, index));
    *text = wideDuplicate(item.c_str());
}

void setWaitCursor(BusyRecord* record, bool on) {
    if (record->waitCursor == on) return;
    record->waitCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

DelayDialog* openDelayDialog(const QString& text, int range, bool cancel, const QString& note) {
    auto* dialog = new DelayDialog(mainWindow, text, range, cancel, note);
    dialog->show();
    if (mainWindow) mainWindow->setEnabled(false);
    dialog->setEnabled(true);
    return dialog;
}

void advanceDelayDialog(int position, DelayDialog* dialog) {
    dialog->progress()->setValue(position);
    // The window takes its input (Cancel among it); the program's input
    // waits for the end of the operation, and its Escape stops the operation
    // as the window's Escape does.
    runEventsHoldingInput([dialog](QEvent* event) {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        if (dialog->cancelButton()->isVisibleTo(dialog) || samplingPeriod != nullptr || documentPeriod != nullptr)
            shellState().busyKeepGoing = 0;
        return true;
    });
}

}  // namespace

DelayDialog::DelayDialog(QWidget* parent, const QString& text, int range, bool cancel, const QString& note)
    : QDialog(parent), progress_(new QProgressBar(this)), cancel_(new QPushButton(tr("Cancel"), this)),
      cancelOffered_(cancel) {
    setObjectName(QStringLiteral("DelayDialog"));
    setProperty(kTakesInputDuringWork, true);
    setWindowTitle(text);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(text, this);
    caption->setObjectName(QStringLiteral("text"));
    layout->addWidget(caption);
    if (!note.isEmpty()) {
        auto* said = new QLabel(note, this);
        said->setObjectName(QStringLiteral("note"));
        said->setWordWrap(true);
        layout->addWidget(said);
    }
    progress_->setObjectName(QStringLiteral("progress"));
    layout->addWidget(progress_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    if (range >= 1)
        progress_->setRange(0, range);
    else
        progress_->hide();
    if (cancel) {
        connect(cancel_, &QPushButton::clicked, this, &DelayDialog::reject);
    } else {
        cancel_->hide();
        setWindowFlag(Qt::WindowSystemMenuHint, false);
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
    // Wide enough for the title at every scale, and for a note to wrap in
    // a few lines; the layout closes up where the hidden bar and button were.
    int width = titleBarWidth(this, text);
    if (!note.isEmpty()) width = std::max(width, fontMetrics().averageCharWidth() * 48);
    setMinimumWidth(std::max(width, layout->minimumSize().width()));
    adjustSize();
}

void DelayDialog::reject() {
    // The dialog stays until the period ends; the operation decides how to stop.
    if (cancelOffered_) shellState().busyKeepGoing = 0;
}

BusyRecord* newBusyProgress(int textIndex, int range, bool cancel) {
    auto* record = new BusyRecord;
    record->start = timeNow();
    record->textIndex = textIndex;
    record->range = range;
    record->cancel = cancel;
    record->prompt = {.callback = busyPrompt,
                      .context = reinterpret_cast<void*>(static_cast<std::intptr_t>(textIndex))};
    // A stop asked in an operation holds for every period it opens after.
    if (openPeriods++ == 0) shellState().busyKeepGoing = 1;
    beginHeldInputPeriod();
    return record;
}

int stepBusyProgress(BusyRecord* record, int position) {
    ShellState& shell = shellState();
    if (record->dialog == nullptr && elapsed(record, kDelayDialogMs)) {
        shell.busyCursorShown = false;
        setWaitCursor(record, false);
        const QString note = record->textIndex == kProgressComputing ? shell_texts::kComputingStopNote : QString();
        record->dialog = openDelayDialog(progressText(record->textIndex), record->range, record->cancel, note);
        return shell.busyKeepGoing;
    }
    if (elapsed(record, kBusyCursorMs)) {
        setStatusPrompt(&record->prompt, 0);
        shell.busyCursorShown = true;
        setWaitCursor(record, true);
        record->busyShown = true;
        if (record->dialog) advanceDelayDialog(position, record->dialog);
    }
    return shell.busyKeepGoing;
}

void endBusyProgress(BusyRecord* record) {
    shellState().busyCursorShown = false;
    setWaitCursor(record, false);
    if (record->busyShown) clearStatusPrompt(0);
    if (record->dialog) {
        if (mainWindow) mainWindow->setEnabled(true);
        // The first input after the work may end it (its filter ends the
        // work of the operation before) on its way to this very window: the
        // window leaves the screen and takes no more input now, and goes once
        // that input is through.
        record->dialog->setEnabled(false);
        record->dialog->hide();
        record->dialog->deleteLater();
    }
    delete record;
    if (openPeriods > 0) --openPeriods;
    // The input that waited goes to the enabled window.
    endHeldInputPeriod();
}

void setBusyMainWindow(QWidget* window) {
    mainWindow = window;
}

void removeDocumentBusyProgress() {
    // A period closes at the program's next idle pass; one the program ends
    // before that (its last work ran just before the end) is closed now, so
    // that none of its times (its start, its last look for Escape) pace the
    // work of a program started after this one in the same process, on a
    // clock that may have started over.
    for (BusyRecord** period : {&samplingPeriod, &computePeriod, &documentPeriod}) {
        if (*period != nullptr)
            endBusyProgress(std::exchange(*period, nullptr));
    }
    openPeriods = 0;
    escapeLookedAt = 0;
    DocumentShellServices services = documentShellServices();
    services.beginBusyProgress = nullptr;
    services.stepBusyProgress = nullptr;
    services.endBusyProgress = nullptr;
    setDocumentShellServices(services);
    setDownloadWaitServices({});
    ComputeServices compute = computeServices();
    compute.stepBusyProgress = nullptr;
    compute.endBusyProgress = nullptr;
    compute.stepSamplingProgress = nullptr;
    compute.endSamplingProgress = nullptr;
    compute.setSamplingGoOn = nullptr;
    compute.lastLookForStop = nullptr;
    setComputeServices(compute);
    delete samplingInput;
    samplingInput = nullptr;
    mainWindow = nullptr;
}

void installDocumentBusyProgress() {
    DocumentShellServices services = documentShellServices();
    services.beginBusyProgress = [](int text, std::uint32_t range) {
        if (documentPeriod == nullptr)
            documentPeriod = newBusyProgress(text, static_cast<int>(std::min<std::uint32_t>(range, INT_MAX)), false);
    };
    services.stepBusyProgress = [](std::uint32_t position) {
        if (documentPeriod)
            stepBusyProgress(documentPeriod, static_cast<int>(std::min<std::uint32_t>(position, INT_MAX)));
    };
    services.endBusyProgress = [] {
        if (documentPeriod) endBusyProgress(documentPeriod);
        documentPeriod = nullptr;
    };
    setDocumentShellServices(services);
    // Downloads offer Cancel; their wait redraws the views after engine tasks.
    setDownloadWaitServices({
        .beginProgress = [](int text) -> void* { return newBusyProgress(text, 0, true); },
        .stepProgress = [](void* progress) { return stepBusyProgress(static_cast<BusyRecord*>(progress), 0) != 0; },
        .endProgress = [](void* progress) { endBusyProgress(static_cast<BusyRecord*>(progress)); },
        .refreshViews = [] { if (mainWindow) mainWindow->update(); },
    });
    // A long differentiation: the wait cursor, then a progress window with Cancel.
    ComputeServices compute = computeServices();
    compute.stepBusyProgress = [] {
        if (computePeriod == nullptr) computePeriod = newBusyProgress(kProgressDifferentiating, 0, true);
        return stepBusyProgress(computePeriod, 0);
    };
    compute.endBusyProgress = [] {
        if (computePeriod) endBusyProgress(computePeriod);
        computePeriod = nullptr;
    };
    // Long sampling work: the same, with Cancel and Escape.
    compute.stepSamplingProgress = [] {
        if (samplingPeriod == nullptr) {
            samplingPeriod = newBusyProgress(kProgressComputing, 0, true);
            escapeLookedAt = samplingPeriod->start;
        }
        lookForEscape(samplingPeriod);
        return stepBusyProgress(samplingPeriod, 0);
    };
    compute.endSamplingProgress = [] {
        // A drag whose step showed the window is taken back by Escape
        // until it ends, the window gone too.
        if (samplingPeriod && samplingPeriod->dialog && isTrackedDragActive())
            noteTrackedDragWorkShown();
        if (samplingPeriod) endBusyProgress(samplingPeriod);
        samplingPeriod = nullptr;
    };
    compute.setSamplingGoOn = [](int goOn) { shellState().busyKeepGoing = goOn; };
    // The input that came after the last step: an Escape in it stops the work
    // that has just ended, in or out of the window.
    compute.lastLookForStop = [] {
        if (samplingPeriod != nullptr) {
            if (samplingPeriod->dialog != nullptr)
                advanceDelayDialog(samplingPeriod->dialog->progress()->value(),
                                   samplingPeriod->dialog);
            else
                lookForEscape(samplingPeriod, true);
        }
        return shellState().busyKeepGoing;
    };
    setComputeServices(compute);
    if (samplingInput == nullptr && qApp != nullptr) {
        samplingInput = new SamplingInputFilter;
        qApp->installEventFilter(samplingInput);
    }
}

}  // namespace trellion
