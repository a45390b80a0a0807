// The program's File > Open, timed from the chosen path to the first picture:
// the program runs as it starts (its own start-up steps, main window and
// document windows, offscreen), the file dialog's answer goes to the same
// entry the dialog calls, and the time ends when the new document's view has
// painted its first picture. The documents are the mixed sketches of
// scale_documents.h, saved to a file first.
//
// firstDocumentCost measures what opening the first document costs the
// program in heap bytes and resident memory, and what a second one adds, for
// a document of a few objects in a window of 1600 x 900.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLocalServer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <memory>

#include "bench/scale_documents.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/startup/startup_steps.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"

namespace {

using namespace trellion;

void ensureWidgetApplication() {
    static int argc = 1;
    static char name[] = "trellion_bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
    static QTemporaryDir settingsFolder;
    static const bool settingsMoved = [] {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        return true;
    }();
    (void)settingsMoved;
}

// Notes the first paint of any document view's viewport.
class FirstPaintWatch : public QObject {
  public:
    bool painted = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && dynamic_cast<CVQDView*>(watched->parent()) != nullptr)
            painted = true;
        return false;
    }
};

// The program as it starts, with no document open.
struct Program {
    Program() {
        ensureWidgetApplication();
        name = QStringLiteral("trellion-bench-%1").arg(QCoreApplication::applicationPid());
        QLocalServer::removeServer(name);
        app = std::make_unique<CVQDApp>(defaultStartupSteps(), name);
        started = app->initInstance({}, folder.path());
        if (!started)
            return;
        frame = app->mainFrame();
        frame->setGeometry(0, 0, 1600, 900);
        closeAll();
    }
    ~Program() {
        if (app) {
            closeAll();
            app->exitInstance();
            app.reset();
        }
        QLocalServer::removeServer(name);
    }
    void closeAll() {
        for (auto& document : app->documents()->documents())
            document->setModified(false);
        for (QMdiSubWindow* window : frame->mdiArea()->subWindowList())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // File > Open's entry for `path`, then the events up to the first paint.
    bool openToFirstPicture(const QString& path) {
        FirstPaintWatch watch;
        qApp->installEventFilter(&watch);
        CVQDAppDoc* document = app->openDocumentFile(path);
        for (int spins = 0; document != nullptr && !watch.painted && spins < 10000; ++spins)
            QApplication::processEvents(QEventLoop::AllEvents);
        qApp->removeEventFilter(&watch);
        return watch.painted;
    }

    QString name;
    QTemporaryDir folder;
    std::unique_ptr<CVQDApp> app;
    CMainFrame* frame = nullptr;
    bool started = false;
};

// Saves a mixed sketch of about `objects` objects; the program is running.
QString savedMixedDocument(const QTemporaryDir& folder, int objects,
                           const QString& name = QStringLiteral("mixed.vqd")) {
    DocumentRecord* document = bench::buildScaleDocument(bench::DocumentShape::mixed, objects);
    const QString path = QDir(folder.path()).filePath(name);
    saveDocumentToPath(document, path.toStdU16String(), kSaveFormatCurrent);
    freeDocument(document);
    return path;
}

void fileOpenToFirstPicture(benchmark::State& state) {
    Program program;
    if (!program.started) {
        state.SkipWithError("the program did not start");
        return;
    }
    const QString path = savedMixedDocument(program.folder, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!program.openToFirstPicture(path)) {
            state.SkipWithError("no picture");
            break;
        }
        state.PauseTiming();
        program.closeAll();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}

std::size_t heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void firstDocumentCost(benchmark::State& state) {
    Program program;
    if (!program.started) {
        state.SkipWithError("the program did not start");
        return;
    }
    const QString path = savedMixedDocument(program.folder, 50);
    // A file open already would open as a copy, with a word to the user.
    const QString second = savedMixedDocument(program.folder, 50, QStringLiteral("second.vqd"));
    std::size_t heap[3] = {};
    std::size_t resident[3] = {};
    std::size_t views = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program.closeAll();
        heap[0] = heapBytes();
        resident[0] = residentBytes();
        program.openToFirstPicture(path);
        heap[1] = heapBytes();
        resident[1] = residentBytes();
        program.openToFirstPicture(second);
        heap[2] = heapBytes();
        resident[2] = residentBytes();
        views = 0;
        for (auto& document : program.app->documents()->documents()) {
            for (DocumentView* view : document->views().all()) {
                if (CVQDView* sketchView = sketchViewOf(view)) {
                    views += static_cast<std::size_t>(sketchView->backBuffer().sizeInBytes());
                }
            }
        }
        program.closeAll();
        state.ResumeTiming();
    }
    const auto megabytes = [](std::size_t after, std::size_t before) {
        return (static_cast<double>(after) - static_cast<double>(before)) / 1e6;
    };
    state.counters["firstHeapMB"] = megabytes(heap[1], heap[0]);
    state.counters["firstResidentMB"] = megabytes(resident[1], resident[0]);
    state.counters["secondHeapMB"] = megabytes(heap[2], heap[1]);
    state.counters["secondResidentMB"] = megabytes(resident[2], resident[1]);
    state.counters["backBuffersMB"] = static_cast<double>(views) / 1e6;
}

}  // namespace

BENCHMARK(fileOpenToFirstPicture)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(firstDocumentCost)->Iterations(1)->Unit(benchmark::kMillisecond);
