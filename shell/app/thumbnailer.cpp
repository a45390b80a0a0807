/*
 * Opens a document without a window, draws its first page and writes the picture as a PNG.
 * runThumbnailer wraps documentThumbnail in the engine's start and stop. While a document is read
 * and drawn, documentThumbnail replaces the global shell and compute services with its own and
 * puts the earlier ones back before it returns. The budget is one shared object, so only one
 * thumbnail can be made at a time.
 */
#include "shell/app/thumbnailer.h"

#include <QSaveFile>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "compute/compute_services.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/tasks/time_base.h"

#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "document/preferences/preferences_file.h"
#include "draw/port/color_utilities.h"
#include "draw/port/draw_port.h"
#include "draw/view_services.h"
#include "model/objects/color_ref.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/app/desktop/desktop_services.h"
#include "shell/app/startup/startup_steps.h"
#include "shell/printing/embedding_picture.h"

namespace trellion {

namespace {

constexpr int kLargestThumbnail = 4096;
constexpr ColorRef kSelectionColour = makeColorRef(0, 120, 215);

// The port the picture is drawn from, for a document that has no view.
class ThumbnailView : public ShellServices {
  public:
    ThumbnailView() { initContrastColors(&port_, 0xFFFFFF, kSelectionColour); }
    void refreshDocumentViews(DocumentRecord*, bool) override {}
    const DrawPort& port() const { return port_; }
    // Whichever document asks, the answer is this one port, the same one the picture is later
    // drawn from.
    bool getActiveViewPort(DocumentRecord*, DrawPort** port) override {
        *port = &port_;
        return true;
    }
    bool syncVisibleRectFromMainView(DocumentRecord*) override { return true; }
    DeviceRect viewClientRect(void*) override { return {0, 0, 0, 0}; }
    void sendMainWindowCommand(int) override {}
    void showFormatBarIfWanted() override {}

  private:
    DrawPort port_;
};

// The budget of the thumbnail under way; long sampling stops at its end.
struct WorkBudget {
    TimeValue wallDeadline = 0;
    std::int64_t workEnd = 0;
    std::function<std::int64_t()> workClock;
};
WorkBudget budget;

// Either limit is enough. If the work clock reads 1200 at the start and workMs is 4000, work ends
// once it reads 5200, or earlier if the wall deadline passes.
bool budgetSpent() {
    return budget.workClock() >= budget.workEnd || deadlinePassed(budget.wallDeadline);
}

// The sampling progress step: 0 tells the computation to stop, 1 to go on.
int keepWorking() {
    return budgetSpent() ? 0 : 1;
}

struct OpenedDocument {
    DocumentRecord* record = nullptr;
    // Frees the record on leaving the scope, also when opening reported an error but had already
    // set it.
    ~OpenedDocument() {
        if (record != nullptr) freeDocument(record);
    }
};

}  // namespace

bool asksForThumbnail(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.front() == QLatin1String(kThumbnailSwitch);
}

std::int64_t processorTimeMs() {
    timespec used{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return 0;
    return static_cast<std::int64_t>(used.tv_sec) * 1000 + used.tv_nsec / 1'000'000;
}

QImage documentThumbnail(const QString& path, int size, const ThumbnailBudget& limits) {
    if (size <= 0) return {};
    // Long computing stops when the budget is spent.
    budget.workClock = limits.workClock ? limits.workClock : processorTimeMs;
    budget.workEnd = budget.workClock() + limits.workMs;
    budget.wallDeadline = deadlineAfter(limits.wallMs);
    const ComputeServices before = computeServices();
    ComputeServices services = before;
    services.stepSamplingProgress = keepWorking;
    services.endSamplingProgress = nullptr;
    setComputeServices(services);
    // The result is dropped here; the one read after drawing tells whether this document's
    // sampling was stopped.
    endSamplingWork();
    // Labels are measured as the document is read, and drawn after, on the
    // port of a view that is never shown.
    ThumbnailView view;
    ShellServices* previous = shellServices();
    setShellServices(&view);
    QImage drawn;
    {
        // The inner block makes the document go while the view's services are still installed;
        // only then are the previous ones put back.
        OpenedDocument document;
        std::u16string message;
        bool asCopy = false;
        const VqdErrTag code = openDocumentFromPath(path.toStdU16String(), &message, &document.record,
                                                    &asCopy, nullptr);
        Sketch* page = !isErrorCode(code) && document.record != nullptr && !document.record->pages.empty()
                           ? document.record->pages.front()
                           : nullptr;
        // The picture another program would show of the document.
        if (page != nullptr) drawn = embeddingPicture(page, view.port());
    }
    // The view is a local object, so the global pointer must not outlive this call.
    setShellServices(previous);
    // A document cut short would show less than it holds.
    const bool stopped = endSamplingWork().stopped || budgetSpent();
    setComputeServices(before);
    budget.workClock = nullptr;
    if (drawn.isNull() || stopped) return {};
    const int side = std::min(size, kLargestThumbnail);
    // Smaller pictures are returned as they are. A 1600 by 1200 picture asked for at 256 becomes
    // 256 by 192.
    if (drawn.width() <= side && drawn.height() <= side) return drawn;
    return drawn.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

int runThumbnailer(const QStringList& arguments) {
    // Exactly four arguments: the switch, the input, the output and the size.
    if (!asksForThumbnail(arguments) || arguments.size() != 4) return 1;
    bool sized = false;
    const int size = arguments[3].toInt(&sized);
    if (!sized || size <= 0) return 1;
    // Every thumbnail shows the document as it stands, not as one user's
    // preferences would: no preferences file is read.
    setPreferencesPath({});
    installDesktopServices();
    const StartupStepEntries steps = defaultStartupSteps();
    int result = 1;
    if (runStartupSteps(steps)) {
        const QImage picture = documentThumbnail(arguments[1], size);
        QSaveFile out(arguments[2]);
        // QSaveFile writes to a temporary file and replaces the output only on commit, so a
        // failure at any earlier step leaves an existing file untouched.
        if (!picture.isNull() && out.open(QIODevice::WriteOnly) && picture.save(&out, "PNG") &&
            out.commit()) {
            result = 0;
        }
    }
    // Runs after a failed start too: the step count limits the undoing to what was completed.
    undoStartupSteps(steps);
    removeDesktopServices();
    return result;
}

void startThumbnailWatchdog(int ms) {
    // Detached, so nobody has to join it; if the process ends first, the thread ends with it.
    std::thread([ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        // _Exit skips destructors and exit handlers, which could block on the very work that is
        // stuck.
        std::_Exit(2);
    }).detach();
}

}  // namespace trellion
