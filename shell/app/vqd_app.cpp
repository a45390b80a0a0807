#include "shell/app/vqd_app.h"
#include "core/streams/stream.h"
#include "document/files/document_names.h"

#include "shell/printing/sketch_printing.h"
#include "shell/view/sketch_view.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <utility>

#include "core/alerts/alert_presenter.h"
#include "core/platform/support_files.h"
#include "interact/active_modes.h"
#include "interact/interact_services.h"
#include "interact/keyboard/keyboard_commands.h"
#include "interact/toolbox/tool_palette.h"
#include "document/open_document/document_record.h"
#include "document/preferences/preferences_file.h"
#include "document/preferences/preferences_path.h"
#include "document/web/web_export_services.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "shell/app/engine_loop/busy_progress.h"
#include "shell/app/desktop/calculator_services.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/frame_placement.h"
#include "shell/bars/toolbox/custom_tool_popup.h"
#include "shell/menus/app_command_keys.h"
#include "shell/app/desktop/desktop_services.h"
#include "shell/documents/dialog_document_prompts.h"
#include "shell/clipboard/edit_clipboard.h"
#include "shell/printing/printer_reference.h"
#include "shell/documents/document_url.h"
#include "shell/documents/file_names.h"
#include "shell/documents/recent_files.h"
#include "shell/documents/remote_documents.h"
#include "shell/app/engine_loop/engine_ticker.h"
#include "shell/app/engine_loop/input_polling.h"
#include "shell/app/engine_loop/save_wait.h"
#include "shell/app/startup/instance_handover.h"
#include "shell/frames/main_frame.h"
#include "shell/menus/menu_dismiss_watch.h"
#include "shell/view/mfs_edit_widget.h"
#include "shell/app/desktop/shell_alert_presenter.h"
#include "shell/app/shell_state.h"
#include "shell/documents/shell_texts.h"
#include "shell/app/startup/single_instance.h"
#include "shell/app/startup/splash_window.h"
#include "shell/view/sketch_keys.h"
#include "shell/frames/status_bar_prompt.h"
#include "shell/bars/text/format_bar.h"
#include "shell/bars/text/notation_bar.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/mathtext_state.h"
#include "shell/bars/motion_controller/motion_controller_bar.h"
#include "shell/bars/script_view/script_view.h"
#include "shell/bars/toolbox/toolbox_signal.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell/documents/vqd_file_dialog.h"
#include "shell/view/view_shell_services.h"
#include "shell/app/art.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "shell/app/engine_loop/engine_update_step.h"
#include "shell/frames/frame_commands.h"
#include "commands/command_services.h"
#include "commands/handlers/handler_services.h"
#include "shell/bars/toolbox/engine_toolbox_palette.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"

namespace trellion {

namespace {

// A window added while the busy progress held the frame disabled did not
// become the active one, and the frame coming back would bring the one
// before it to the front: the document's window is made the active one once
// the frame takes input again (looked at every 50 ms, for at most a minute).
void activateWhenFrameTakesInput(QMdiArea* area, const CVQDAppDoc* document, int delayMs = 0, int triesLeft = 1200) {
    QTimer::singleShot(delayMs, area, [area, document, triesLeft] {
        if (!area->window()->isEnabled()) {
            if (triesLeft > 0) activateWhenFrameTakesInput(area, document, 50, triesLeft - 1);
            return;
        }
        for (QMdiSubWindow* window : area->subWindowList()) {
            const auto* child = dynamic_cast<CChildFrame*>(window);
            if (child != nullptr && child->document() == document) {
                if (area->activeSubWindow() != window) area->setActiveSubWindow(window);
                return;
            }
        }
    });
}

// Tells the floating Motion Controller (its parent) that a watched bar
// docked at the frame's foot, or the document area, showed, hid, moved or
// changed size. Once more after the event: the area's windows (a maximised
// document window's foot) take their new places only when the frame has
// laid itself out again, after the bar went.
class DockedBarWatch : public QObject {
  public:
    explicit DockedBarWatch(CMotionBar* bar) : QObject(bar), bar_(bar) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize:
                bar_->keepClearOfDockedBars();
                QMetaObject::invokeMethod(bar_, &CMotionBar::keepClearOfDockedBars, Qt::QueuedConnection);
                break;
            default: break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    CMotionBar* bar_;
};

// Calls back whenever the watched widget changes size.
class ResizeWatch : public QObject {
  public:
    ResizeWatch(QObject* parent, std::function<void()> resized)
        : QObject(parent), resized_(std::move(resized)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && resized_) resized_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> resized_;
};

// The Text Palette of the running program, for the caption edit's service,
// and how the text bars catch up with the edit.
QPointer<CFormatBar> textPalette;
std::function<void()> followTextEdit;

const QString kSettingsGroup = QStringLiteral("Settings");
const QString kMaximizeDocuments = QStringLiteral("MaximizeDocuments");
const QString kMaximizeApplication = QStringLiteral("MaximizeApplication");

bool readWindowSetting(const QString& name, bool fallback) {
    QSettings settings;
    return windowSettingValue(settings.value(kSettingsGroup + u'/' + name).toString(), fallback);
}

void writeWindowSetting(const QString& name, bool value) {
    QSettings settings;
    settings.setValue(kSettingsGroup + u'/' + name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// The main window's place and size, and the folder the Open dialog starts
// in, kept from one run to the next.
const QString kWindowGeometry = QStringLiteral("WindowGeometry");
const QString kOpenFolder = QStringLiteral("OpenFolder");

QVariant readSetting(const QString& name) {
    return QSettings().value(kSettingsGroup + u'/' + name);
}

void writeSetting(const QString& name, const QVariant& value) {
    QSettings().setValue(kSettingsGroup + u'/' + name, value);
}

// The folder of a document's file, as the Open dialog takes it.
QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath() + u'/';
}

}  // namespace

CVQDApp::CVQDApp(StartupStepEntries steps, QString instanceName)
    : steps_(steps),
      instanceName_(instanceName.isEmpty() ? instanceServerName() : std::move(instanceName)) {}

CVQDApp::~CVQDApp() = default;

bool CVQDApp::initInstance(const QStringList& arguments, const QString& workingFolder) {
    const CommandLineInfo info = parseCommandLine(arguments);
    settings_ = resolveStartupSettings(info, workingFolder, readWindowSetting(kMaximizeDocuments, true),
                                       readWindowSetting(kMaximizeApplication, false), false);
    // Without a folder named on the command line, the last run's, while it is there.
    if (settings_.openFolder.isEmpty()) {
        const QString kept = readSetting(kOpenFolder).toString();
        if (!kept.isEmpty() && QFileInfo(kept).isDir()) settings_.openFolder = kept;
    }
    setPreferencesPath(formPreferencesPath(settings_.preferencesPath.toStdU16String()));

    // Alerts during start-up are plain boxes.
    alerts_ = std::make_unique<ShellAlertPresenter>(
        [plain = messageBoxRunner(&dialogOwner_), this](const AlertBox& box) {
            return box.programBox && programAlertBox_ ? programAlertBox_(box) : plain(box);
        },
        &dialogOwner_);
    setAlertPresenter(alerts_.get());
    startPaintingWhileSavesWait();

    // A copy that runs already on this display takes the documents over and
    // comes to the front. One that does not answer in time (busy, frozen or
    // stopped) keeps its name: this start runs beside it with its own
    // documents, as it does when another account holds the name.
    instance_ = std::make_unique<SingleInstance>(instanceName_);
    switch (instance_->handOver(settings_.files)) {
        case SingleInstance::HandOver::Taken: return false;
        case SingleInstance::HandOver::NoCopyRunning: instance_->listen(); break;
        case SingleInstance::HandOver::NoAnswer:
        case SingleInstance::HandOver::NotOurs: break;
    }
    instance_->received = [this](const QStringList& paths) {
        if (shellState().started)
            filesHandedOver(paths);
        else
            handedWhileStarting_.append(paths);
    };

    // The engine's start-up reads the desktop's resolution and colours.
    installDesktopServices();
    ShellState& shell = shellState();
    shell.menusReady = false;
    shell.screenSaverRunning = false;
    shell.printPreviewActive = false;
    // The "t" folder stands in for the stored one from the engine's reading
    // of the preferences on, so that the engine's start-up scans it.
    setStartupToolFolder(nativePath(settings_.toolFolder).toStdString());
    if (!runStartupSteps(steps_)) return false;

    installShellServices();
    if (dialogServices_) dialogServices_();
    prompts_ = std::make_unique<DialogDocumentPrompts>(&dialogOwner_, &settings_.openFolder);
    documents_ = std::make_unique<CVqdDocManager>(prompts_.get());
    documents_->documentAdded = [this](CVQDAppDoc* document) { documentAdded(document); };
    documents_->documentRemoved = [this](CVQDAppDoc* document) { documentRemoved(document); };
    recent_ = std::make_unique<RecentFileList>();
    recent_->open = [this](const QString& path) { return openDocumentFile(path) != nullptr; };
    recent_->reportMissing = [this](const QString& path) {
        prompts_->showMessage(shell_texts::kRecentFileMissing.arg(QDir::toNativeSeparators(path)));
    };
    // A document read from its file or saved under a name: the next Open
    // starts in its folder, whichever way it was opened or saved.
    documents_->fileNamed = [this](const QString& path) {
        recent_->add(path);
        settings_.openFolder = folderOf(path);
    };
    auto withActive = [this](bool (CVQDAppDoc::*save)()) {
        return [this, save] {
            if (CVQDAppDoc* document = activeDocument()) (document->*save)();
        };
    };
    frame_ = std::make_unique<CMainFrame>(MainFrameCommands{
        .fileNew = [this] { newDocument(); },
        .fileOpen = [this] { fileOpen(); },
        .fileSave = withActive(&CVQDAppDoc::doFileSave),
        .fileSaveAs =
            [this] {
                if (CVQDAppDoc* document = activeDocument()) document->doSave({}, true);
            },
        .fileClose = [this] { closeActiveWindow(); },
        .appExit = [this] { frame_->close(); },
        .openFile = [this](const QString& path) { openDocumentFile(path); },
    });
    dialogOwner_ = frame_.get();
    frame_->setWindowIcon(programIcon());
    setBusyMainWindow(frame_.get());
    keys_ = std::make_unique<SketchKeyFilter>(frame_.get());
    appCommandKeys_ = std::make_unique<AppCommandKeys>(frame_.get());
    // After the key filter: the application's filters run newest first, and
    // the held-key watch must see the arrows the sketch takes.
    startKeyStateWatch();
    // The tool palette: the program cannot run without one. The Toolbox is
    // built from it.
    toolboxSignal_ = std::make_unique<ToolboxSignal>();
    installToolboxSignal(toolboxSignal_.get());
    if (const int code = setToolPalette(newDefaultToolPalette()).code; code == kPaletteBadFormat ||
                                                                       code == kPaletteNothingEnabled)
        return false;
    palette_ = std::make_unique<EngineToolboxPalette>(toolboxSignal_.get());
    toolBar_ = new VQDToolBar(palette_.get(), frame_.get());
    frame_->addToolBar(Qt::LeftToolBarArea, toolBar_);
    toolBar_->fillFromPalette();
    // The Motion Controller, built hidden; the refresh computes its states.
    motionBar_ = new CMotionBar(frame_.get());
    // The Script View floats, hidden until a tool or the user shows it.
    scriptView_ = new CScriptView(frame_.get());
    frame_->addDockWidget(Qt::RightDockWidgetArea, scriptView_);
    scriptView_->setFloating(true);
    scriptView_->hide();
    setScriptViewPort(scriptView_);
    // The Text Palette, docked at the bottom and hidden until asked for.
    formatBar_ = new CFormatBar(frame_.get());
    frame_->addToolBar(Qt::BottomToolBarArea, formatBar_);
    formatBar_->hide();
    formatBar_->refillFontList();
    // The Symbolic Notation bar, shown and hidden from the Text Palette.
    notationBar_ = new CMfsEditBar(frame_.get());
    frame_->addToolBar(Qt::BottomToolBarArea, notationBar_);
    notationBar_->hide();
    notationBar_->sendCommand = [this](int command) {
        const bool shift = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
        if (command != kNotationSymbolCommand) {
            runNotationCommand(command, shift);
            return;
        }
        QToolButton* symbol = notationBar_->button(kNotationSymbolCommand);
        const int code = symbolMenu_ ? symbolMenu_(symbol->mapToGlobal(symbol->rect().bottomLeft())) : 0;
        symbol->setDown(false);
        if (code != 0) runNotationSymbol(code, shift);
    };
    formatBar_->toggleNotationBar = [this] {
        notationBar_->clearMoved();
        notationWanted_ = !notationBar_->isVisible();
        if (notationWanted_) placeNotationBar();
        notationBar_->setVisible(notationWanted_);
    };
    // The floating Motion Controller keeps clear of the text bars docked at
    // the foot whenever they show, move or change size, and of the front
    // document window's foot below its sketch (page tabs, horizontal scroll
    // bar).
    motionBar_->dockedFoot = [this] {
        std::vector<QRect> bars;
        // The frame going: its area hides.
        if (!frame_) return bars;
        for (QToolBar* bar : {static_cast<QToolBar*>(formatBar_), static_cast<QToolBar*>(notationBar_)})
            if (bar != nullptr && bar->isVisible() && !bar->isFloating())
                bars.emplace_back(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        auto* child = dynamic_cast<CChildFrame*>(frame_->mdiArea()->activeSubWindow());
        if (child != nullptr && child->isVisible() && child->view() != nullptr) {
            const QWidget* port = child->view()->viewport();
            const int top = port->mapToGlobal(QPoint(0, port->height())).y();
            const QPoint corner = child->mapToGlobal(QPoint(0, 0));
            const int bottom = corner.y() + child->height();
            if (bottom > top) bars.emplace_back(corner.x(), top, child->width(), bottom - top);
        }
        return bars;
    };
    motionBar_->dockedLeft = [this] {
        std::vector<QRect> bars;
        if (!frame_) return bars;
        if (toolBar_ != nullptr && toolBar_->isVisible() && !toolBar_->isFloating() &&
            frame_->toolBarArea(toolBar_) == Qt::LeftToolBarArea)
            bars.emplace_back(toolBar_->mapToGlobal(QPoint(0, 0)), toolBar_->size());
        return bars;
    };
    auto* watch = new DockedBarWatch(motionBar_);
    formatBar_->installEventFilter(watch);
    notationBar_->installEventFilter(watch);
    frame_->mdiArea()->installEventFilter(watch);
    // A window made narrower or wider while the notation bar shows moves it
    // one row down or back beside the Text Palette, out of either overflow.
    frame_->installEventFilter(new ResizeWatch(frame_.get(), [this] {
        if (notationBar_ != nullptr && notationBar_->isVisible()) placeNotationBar();
    }));
    followTextControls(false);
    // A caption edit shows the bar (when the sketch asks for it) and its end hides it.
    textPalette = formatBar_;
    followTextEdit = [this] { followTextControls(formatBar_->controlsEnabled()); };
    mathTextState().inPlaceEditServices.showFormatBar = [](bool show) {
        if (textPalette == nullptr) return;
        textPalette->setVisible(show);
        if (followTextEdit) followTextEdit();
    };
    frame_->canClose = [this] { return mainWindowMayClose(); };
    frame_->maximizedChanged = [this](bool maximized) {
        if (frame_ && !frame_->mdiArea()->subWindowList().isEmpty()) settings_.maximizeApplication = maximized;
    };
    QObject::connect(frame_->mdiArea(), &QMdiArea::subWindowActivated, frame_.get(),
                     [this](QMdiSubWindow* window) {
                         activateDocumentWindow(dynamic_cast<CChildFrame*>(window));
                     });
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, frame_.get(), [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) applicationDeactivated();
    });
    menus_ = std::make_unique<MainMenus>(frame_.get(), FrameCommandActions{
        .frameCommand = [this](int id) { frameCommand(id); },
        .hasFrameCommand = hasFrameCommand,
        .closeActiveWindow =
            [this] {
                if (QMdiSubWindow* window = frame_->mdiArea()->activeSubWindow()) window->close();
            },
        .setToolboxVisible = [this](bool visible) { toolBar_->setVisible(visible); },
        .toolboxVisible = [this] { return toolBar_ != nullptr && toolBar_->isVisible(); },
        .setMotionControllerVisible = [this](bool visible) { motionBar_->setVisible(visible); },
        .motionControllerVisible = [this] { return motionBar_ != nullptr && motionBar_->isVisible(); },
        .setTextPaletteVisible = [this](bool visible) { formatBar_->setVisible(visible); },
        .textPaletteVisible = [this] { return formatBar_ != nullptr && formatBar_->isVisible(); },
        .textStyleControl = [this](bool enabled) { followTextControls(enabled); },
    });
    recent_->showIn(quitItemMenu());
    installEscapeToolServices();
    shell.menusReady = true;
    ticker_ = std::make_unique<EngineTicker>();
    ticker_->quit = [this] { frame_->close(); };
    // The place and size the window had when the last run ended; its state
    // is the settings' own.
    if (const QByteArray kept = readSetting(kWindowGeometry).toByteArray(); !kept.isEmpty()) {
        frame_->restoreGeometry(kept);
        frame_->setWindowState(frame_->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    }
    showMainWindow(*frame_, settings_.maximizeApplication);
    // The splash comes with the main window, before any document opens: a
    // long open shows its progress with the splash already up.
    if (showsSplash_) openSplash(frame_.get(), kSplashStartup);
    // The shell command: the named documents, or a new sketch when none is named.
    if (settings_.files.isEmpty()) newDocument();
    for (const QString& file : settings_.files) openDocumentFile(file);
    // A document read from its file is ready: the splash does not cover it.
    if (!settings_.files.isEmpty() && activeDocument() != nullptr)
        closeSplash();
    shell.started = true;
    // What was asked for during the start, now that there is a program to
    // do it: documents handed over are opened and keep it running (as during
    // Quit's questions), else a close asked for ends it.
    if (!handedWhileStarting_.isEmpty()) {
        QTimer::singleShot(
            0, frame_.get(),
            [this, paths = std::exchange(handedWhileStarting_, {})] { filesHandedOver(paths); });
    } else if (closeAskedWhileStarting_) {
        QTimer::singleShot(0, frame_.get(), [this] { frame_->close(); });
    }
    closeAskedWhileStarting_ = false;
    return true;
}

CVQDAppDoc* CVQDApp::openDocumentFile(const QString& path) {
    return documents_->openDocumentFile(path);
}

CVQDAppDoc* CVQDApp::openStreamAsDocument(StreamRef stream, const QString& name) {
    return documents_->openDocumentStream(stream, name);
}

CVQDAppDoc* CVQDApp::newDocument() {
    return documents_->newDocument();
}

CVQDAppDoc* CVQDApp::activeDocument() const {
    auto* frame = dynamic_cast<CChildFrame*>(frame_->mdiArea()->activeSubWindow());
    return frame ? frame->document() : nullptr;
}

void CVQDApp::documentAdded(CVQDAppDoc* document) {
    auto* window = new CChildFrame(document);
    window->canClose = [this](CVQDAppDoc* closing) { return documents_->closeDocument(closing); };
    // The user's choice of maximised document windows is kept for the next start.
    window->maximizedChanged = [this, window](bool maximized) {
        if (frame_ && frame_->mdiArea()->activeSubWindow() == window) settings_.maximizeDocuments = maximized;
    };
    frame_->mdiArea()->addSubWindow(window);
    // A window opened maximised still has a size of its own to come back to,
    // a part of the area the main window has once it is maximised too.
    window->resize(restoredDocumentWindowSize(sizeOnceMaximized(*frame_, frame_->mdiArea()->viewport()->size())));
    if (settings_.maximizeDocuments)
        window->showMaximized();
    else
        window->show();
    // A document read from a file comes back in the window size it was saved with.
    window->fitToDocumentWindow();
    frame_->mdiArea()->setActiveSubWindow(window);
}

void CVQDApp::documentRemoved(CVQDAppDoc* document) {
    if (!frame_) return;
    QMdiArea* area = frame_->mdiArea();
    bool maximized = false;
    for (QMdiSubWindow* window : area->subWindowList()) {
        auto* child = dynamic_cast<CChildFrame*>(window);
        if (child && child->document() == document) {
            maximized = maximized || child->isMaximized();
            child->canClose = nullptr;
            child->releaseView();
            child->hide();
            child->deleteLater();
        }
    }
    // The window that comes to the front takes the maximised state over.
    if (!maximized) return;
    const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if ((*it)->isHidden()) continue;
        area->setActiveSubWindow(*it);
        (*it)->showMaximized();
        break;
    }
}

void CVQDApp::activateDocumentWindow(CChildFrame* frame) {
    if (frame == nullptr || frame->document()->sketch() == nullptr) return;
    // The click that made another document active does not reach the sketch
    // (the window system re-announces the active window; that is no change).
    if (frontSketch() != frame->document()->sketch()) {
        DocumentViews& views = frame->document()->views();
        views.activationClick = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
        views.swallowClick = views.activationClick && views.anyViewContains(QCursor::pos());
    }
    CurrentSketchScope scope(frame->document()->sketch());
    activateFrontSketch();
}

void CVQDApp::closeActiveWindow() {
    if (QMdiSubWindow* window = frame_->mdiArea()->activeSubWindow()) window->close();
}

void CVQDApp::applicationDeactivated() {
    Sketch* front = frontSketch();
    if (front == nullptr || pointerState().trackingMode == kTrackIdle) return;
    CurrentSketchScope scope(front);
    onSketchMouseUp(0, pointerState().lastPoint);
    syncEngineAfterInput(false);
}

void CVQDApp::fileOpen() {
    CVqdFileDialog dialog(frame_.get(), false, shell_texts::kOpenTitle, settings_.openFolder);
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty()) settings_.openFolder = folderOf(files.front());
    for (const QString& file : files) openDocumentFile(file);
}

bool CVQDApp::hasFrameCommand(std::int32_t id) {
    switch (id) {
        case frame_command::New:
        case frame_command::Open:
        case frame_command::Save:
        case frame_command::SaveAs:
        case frame_command::SaveAsHtml:
        case frame_command::PageSetup:
        case frame_command::Print:
        case frame_command::PrintPreview:
            return true;
        default:
            return false;
    }
}

void CVQDApp::frameCommand(int id) {
    CVQDAppDoc* document = activeDocument();
    switch (id) {
        case frame_command::New: newDocument(); break;
        case frame_command::Open: fileOpen(); break;
        case frame_command::Save:
            if (document) document->doFileSave();
            break;
        case frame_command::SaveAs:
            if (document) document->doSave({}, true);
            break;
        case frame_command::SaveAsHtml:
            if (document) document->doSaveAsWebPage();
            break;
        case frame_command::PageSetup: pageSetupCommand(frame_.get()); break;
        case frame_command::Print:
            if (document) printCommand(sketchViewOf(document->views().mainView()));
            break;
        case frame_command::PrintPreview:
            if (document) printPreviewCommand(sketchViewOf(document->views().mainView()));
            break;
        default: break;
    }
}

bool CVQDApp::mainWindowMayClose() {
    // While the program starts, the main window stays: closed now, it would
    // leave a process with no window that still takes every hand-over.
    if (!shellState().started) {
        closeAskedWhileStarting_ = true;
        return false;
    }
    if (!closeForQuit())
        return false;
    // Nothing is left to show what a later start hands over: the name goes at
    // once, and the program's loop ends even with another window left open.
    if (instance_)
        instance_->stopListening();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}

bool CVQDApp::closeForQuit() {
    closingForQuit_ = true;
    const bool closed = documents_->closeAllDocuments();
    closingForQuit_ = false;
    if (handedDuringQuit_.isEmpty()) return closed;
    // A file handed over while the questions were open was asked for after
    // Quit: the answers stand, and the program stays to open it.
    const QStringList paths = std::exchange(handedDuringQuit_, {});
    QTimer::singleShot(0, frame_.get(), [this, paths] { filesHandedOver(paths); });
    return false;
}

void CVQDApp::filesHandedOver(const QStringList& paths) {
    // Opened now, the document would be closed again unasked by the Quit
    // under way: it waits for the answers.
    if (closingForQuit_) {
        handedDuringQuit_.append(paths);
        return;
    }
    // A hand-over that arrives while the engine is in the middle of an
    // operation (its busy window lets events through) waits for it to end:
    // opening then would change the engine's state under the operation.
    if (shellState().engineUpdateGuard != 0) {
        constexpr int kRetryMs = 100;
        QTimer::singleShot(kRetryMs, frame_.get(), [this, paths] { filesHandedOver(paths); });
        return;
    }
    // The frame comes back first, so that a long open shows its progress
    // over it rather than alone over a minimised frame.
    frame_->setWindowState(frame_->windowState() & ~Qt::WindowMinimized);
    frame_->raise();
    frame_->activateWindow();
    CVQDAppDoc* last = nullptr;
    for (const QString& path : paths) {
        if (CVQDAppDoc* opened = openDocumentFile(path)) last = opened;
    }
    if (last != nullptr) activateWhenFrameTakesInput(frame_->mdiArea(), last);
}

int CVQDApp::exitInstance() {
    writeWindowSetting(kMaximizeDocuments, settings_.maximizeDocuments);
    writeWindowSetting(kMaximizeApplication, settings_.maximizeApplication);
    if (frame_) writeSetting(kWindowGeometry, frame_->saveGeometry());
    if (!settings_.openFolder.isEmpty()) writeSetting(kOpenFolder, settings_.openFolder);
    ticker_.reset();
    setToolPalette(nullptr);
    removeToolboxSignal();
    toolboxSignal_.reset();
    documents_.reset();
    recent_.reset();
    menus_.reset();
    frame_.reset();
    toolBar_ = nullptr;
    motionBar_ = nullptr;
    scriptView_ = nullptr;
    formatBar_ = nullptr;
    notationBar_ = nullptr;
    textPalette = nullptr;
    followTextEdit = nullptr;
    mathTextState().inPlaceEditServices.showFormatBar = nullptr;
    palette_.reset();
    prompts_.reset();
    instance_.reset();
    if (alertPresenter() == alerts_.get()) setAlertPresenter(nullptr);
    stopPaintingWhileSavesWait();
    alerts_.reset();
    removeShellServices();
    undoStartupSteps(steps_);
    setStartupToolFolder({});
    removeDesktopServices();
    resetShellState();
    return 0;
}

void CVQDApp::placeNotationBar() {
    if (frame_ == nullptr || notationBar_->isFloating() || formatBar_->isFloating() ||
        frame_->toolBarArea(notationBar_) != frame_->toolBarArea(formatBar_))
        return;
    // The bars' handles and the gap between them take a little more.
    constexpr int kSpare = 24;
    const bool beside =
        formatBar_->sizeHint().width() + notationBar_->sizeHint().width() + kSpare <= frame_->width();
    if (beside && frame_->toolBarBreak(notationBar_)) frame_->removeToolBarBreak(notationBar_);
    if (!beside && !frame_->toolBarBreak(notationBar_)) frame_->insertToolBarBreak(notationBar_);
}

// The text bars follow the text style state; notation goes only into an
// open caption edit (never a parameter's value), symbols only while there
// is a symbol menu.
void CVQDApp::followTextControls(bool enabled) {
    if (formatBar_ == nullptr || notationBar_ == nullptr) return;
    formatBar_->refreshControls(enabled);
    const bool editing = notationEditOpen();
    if (QAction* notation = formatBar_->commandAction(format_bar_id::Notation)) notation->setEnabled(editing);
    notationBar_->setButtonsEnabled(editing);
    // The bar shows with such an edit only.
    if (notationBar_->isVisible() != (editing && notationWanted_)) {
        if (editing && notationWanted_) placeNotationBar();
        notationBar_->setVisible(editing && notationWanted_);
    }
    if (QToolButton* symbol = notationBar_->button(kNotationSymbolCommand))
        symbol->setEnabled(editing && symbolMenu_ != nullptr);
}

// Escape's steps that touch the tools: an open freehand drawing is
// committed, a construction under way is taken back, then an idle pointer
// takes the palette's default tool.
void CVQDApp::installEscapeToolServices() {
    CommandHandlerServices& handlers = commandHandlerServices();
    handlers.freehandStrokeActive = [] { return (currentActiveModes() & active_mode::MarkerStroke) != 0; };
    handlers.cancelFreehandStroke = [] {
        CurrentSketchScope scope(frontSketch());
        endActiveMode(active_mode::MarkerStroke);
    };
    handlers.endPendingToolAction = [] {
        if (const auto stop = interactServices().stopTool) stop();
    };
    handlers.selectDefaultTool = [] {
        if (pointerState().trackingMode != kTrackIdle) return false;
        const int before = currentToolId();
        selectDefaultTool();
        return currentToolId() != before;
    };
}

void CVQDApp::installShellServices() {
    installEditBeep();
    installPrinterReference();
    installEditClipboardServices([this]() -> QWidget* { return frame_.get(); },
                                 [this](void (*each)(Sketch*)) {
                                     if (documents_ == nullptr) return;
                                     for (const auto& document : documents_->documents()) {
                                         if (DocumentRecord* record = document->record()) {
                                             for (Sketch* page : record->pages) each(page);
                                         }
                                     }
                                 });
    shellState().frontDocumentTitle = [this] {
        const CVQDAppDoc* document = activeDocument();
        return document != nullptr ? document->title() : QString();
    };
    shellState().openDocumentFile = [this](const QString& path) { return openDocumentFile(path) != nullptr; };
    // A document pasted from its bytes opens unbound to any file, as a copy
    // of the one it was copied from.
    shellState().openDocumentBytes = [this](const QByteArray& bytes, const QString& title) {
        std::u16string name = QFileInfo(title).completeBaseName().toStdU16String();
        if (name.empty()) {
            name = makeUntitledDocumentName();
        } else {
            makeCopyDocumentName(&name);
        }
        return documents_->openDocumentBytes(bytes, QString::fromStdU16String(name)) != nullptr;
    };
    installStatusPromptService();
    installDocumentBusyProgress();
    installViewServices();
    watchMenuDismissPresses();
    installCalculatorServices();
    installDocumentUrlService();
    // The web export names a document by its window title.
    WebExportServices web = webExportServices();
    web.documentTitle = [](void* owner) {
        return owner != nullptr ? static_cast<CVQDAppDoc*>(owner)->title().toStdU16String() : std::u16string();
    };
    setWebExportServices(web);
    shellState().documentUrl.openDocumentFile = [this](const QString& path) {
        return openDocumentFile(path) != nullptr;
    };
    installRemoteDocuments([this](StreamRef stream, const QString& name, const std::u16string& origin) {
        CVQDAppDoc* document = openStreamAsDocument(stream, name);
        if (document != nullptr) document->setOrigin(origin);
        return document != nullptr;
    });
    // The sketch's special keys and typed characters, and the held arrows a nudge follows.
    setSketchKeyHandler([](int code, bool shift) { return onSketchSpecialKey(code, shift) != 0; });
    setSketchCharHandler([](char16_t character) { return onSketchChar(character) != 0; });
    interactServices().heldArrowKeys = heldArrowKeys;
    // The support files ("Example Tools.vqd") sit in a folder beside the program.
    setSupportFileFolder(QDir(programFolder()).filePath(QStringLiteral("Support")).toStdU16String());
    // The Custom Tool menu lists the open documents' tools in their order.
    installCustomToolPopup();
    customToolPopupHooks().documents = [this] {
        std::vector<OpenToolDocument> open;
        if (documents_ == nullptr) return open;
        for (const auto& document : documents_->documents())
            if (document->record() != nullptr) open.push_back({document->record(), document->title().toStdU16String()});
        return open;
    };
    modelServices().checkUserInterrupt = [] {
        return checkUserInterrupt(kInterruptLeftButton | kInterruptEscape);
    };
    // Save and Close read the front document's state.
    commandServices().frontDocumentModified = [] {
        const CVQDAppDoc* document = frontAppDocument();
        return document != nullptr && document->isModified();
    };
    commandServices().frontDocumentIsUnsavedCopy = [] {
        const CVQDAppDoc* document = frontAppDocument();
        return document != nullptr && document->opensAsCopy() && !document->boundToFile();
    };
    commandServices().frontDocumentHasFile = [] {
        const CVQDAppDoc* document = frontAppDocument();
        return document != nullptr && document->boundToFile() && !document->pathName().isEmpty();
    };
}

void CVQDApp::removeShellServices() {
    removeEditClipboardServices();
    removePrinterReference();
    removeStatusPromptService();
    removeDocumentBusyProgress();
    removeViewServices();
    removeCalculatorServices();
    removeDocumentUrlService();
    shellState().documentUrl.openDocumentFile = nullptr;
    removeRemoteDocuments();
    stopKeyStateWatch();
    setSketchKeyHandler(nullptr);
    setSketchCharHandler(nullptr);
    interactServices().heldArrowKeys = nullptr;
    removeCustomToolPopup();
    setSupportFileFolder({});
    keys_.reset();
    appCommandKeys_.reset();
    modelServices().checkUserInterrupt = nullptr;
    commandServices().frontDocumentModified = nullptr;
    commandServices().frontDocumentHasFile = nullptr;
    commandServices().frontDocumentIsUnsavedCopy = nullptr;
}

}  // namespace trellion
