// The application object: start-up (command line, preferences path, single
// instance, the engine's counted steps, the main frame), the one engine
// ticker, and exit, which saves the two window settings and undoes the
// start-up steps that completed.
#pragma once

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/streams/stream.h"
#include "shell/app/desktop/shell_alert_presenter.h"
#include "shell/app/startup/command_line.h"
#include "shell/app/startup/startup_steps.h"

namespace trellion {

class AppCommandKeys;
class CFormatBar;
class CMfsEditBar;
class CMotionBar;
class CScriptView;
class CChildFrame;
class CMainFrame;
class CVQDAppDoc;
class CVqdDocManager;
class DialogDocumentPrompts;
class EngineTicker;
class SketchKeyFilter;
class ToolboxSignal;
class SingleInstance;
class MainMenus;
class RecentFileList;
class ToolboxPalette;
class VQDToolBar;

class CVQDApp {
  public:
    // `instanceName`: the local server of the running copy (empty: the per-user one).
    explicit CVQDApp(StartupStepEntries steps = defaultStartupSteps(), QString instanceName = {});
    ~CVQDApp();
    CVQDApp(const CVQDApp&) = delete;
    CVQDApp& operator=(const CVQDApp&) = delete;

    // The program's own alert box, shown once start-up is over (until then,
    // and without one, alerts are plain message boxes). Set before initInstance.
    void setProgramAlertBox(AlertRunner runner) { programAlertBox_ = std::move(runner); }
    // What the program's dialogs give the engine, installed each time the
    // engine has started (its start clears the engine's service tables).
    // Set before initInstance.
    void setDialogServices(std::function<void()> install) { dialogServices_ = std::move(install); }
    const std::function<void()>& dialogServices() const { return dialogServices_; }
    // Whether start-up shows the splash window (on for users; a test leaves
    // it out). Set before initInstance.
    void setShowsSplash(bool shows) { showsSplash_ = shows; }
    // The notation bar's symbol menu, shown at a screen point: the chosen
    // symbol's code, 0 for none. Without one the Symbol button stays disabled.
    void setSymbolMenu(std::function<int(QPoint at)> menu) { symbolMenu_ = std::move(menu); }

    // False when the program must end now: a step failed, or another running
    // copy took the documents over.
    bool initInstance(const QStringList& arguments, const QString& workingFolder);
    // Saves the window settings and undoes the start-up; the exit code.
    int exitInstance();

    // Opens the document in a window of its own; null when the open failed.
    CVQDAppDoc* openDocumentFile(const QString& path);
    // A downloaded document in a window of its own, titled `name`.
    CVQDAppDoc* openStreamAsDocument(StreamRef stream, const QString& name);
    CVQDAppDoc* newDocument();
    // The document of the active window, or null.
    CVQDAppDoc* activeDocument() const;

    // Whether the frame has a file command the engine's handlers send (ids of
    // frame_command); the others beep.
    static bool hasFrameCommand(std::int32_t id);
    void closeActiveWindow();

    // The program lost the user's attention: a press or drag under way ends
    // as if the button had come up where the pointer was last seen.
    void applicationDeactivated();

    CMainFrame* mainFrame() const { return frame_.get(); }
    CVqdDocManager* documents() const { return documents_.get(); }
    EngineTicker* ticker() const { return ticker_.get(); }
    VQDToolBar* toolbox() const { return toolBar_; }
    CMotionBar* motionBar() const { return motionBar_; }
    CScriptView* scriptView() const { return scriptView_; }
    CFormatBar* formatBar() const { return formatBar_; }
    CMfsEditBar* notationBar() const { return notationBar_; }
    const StartupSettings& settings() const { return settings_; }
    RecentFileList* recentFiles() const { return recent_.get(); }

  private:
    void installShellServices();
    void installEscapeToolServices();
    void removeShellServices();
    void documentAdded(CVQDAppDoc* document);
    void documentRemoved(CVQDAppDoc* document);
    void activateDocumentWindow(CChildFrame* frame);
    void fileOpen();
    void frameCommand(int id);
    void filesHandedOver(const QStringList& paths);
    // Closing every document for Quit (its questions may be open).
    bool closeForQuit();

    StartupStepEntries steps_;
    QString instanceName_;
    StartupSettings settings_;
    QWidget* dialogOwner_ = nullptr;
    AlertRunner programAlertBox_;
    std::function<void()> dialogServices_;
    std::function<int(QPoint)> symbolMenu_;
    bool showsSplash_ = true;
    std::unique_ptr<ShellAlertPresenter> alerts_;
    std::unique_ptr<SketchKeyFilter> keys_;
    std::unique_ptr<AppCommandKeys> appCommandKeys_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<DialogDocumentPrompts> prompts_;
    // The Toolbox in the frame reads the palette to its end: the palette goes last.
    std::unique_ptr<ToolboxPalette> palette_;
    std::unique_ptr<CVqdDocManager> documents_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<EngineTicker> ticker_;
    VQDToolBar* toolBar_ = nullptr;
    CMotionBar* motionBar_ = nullptr;
    CScriptView* scriptView_ = nullptr;
    CFormatBar* formatBar_ = nullptr;
    CMfsEditBar* notationBar_ = nullptr;
    // The user showed the notation bar: it comes back with each text edit.
    bool notationWanted_ = false;
    // Documents handed over while Quit asked about the open ones: opened once
    // the questions are answered, and the program stays for them.
    bool closingForQuit_ = false;
    QStringList handedDuringQuit_;
    // A close asked for while the program starts (the close box, taken by a
    // loop the open runs) is carried out once the start is over; documents
    // handed over by then open once the program runs, and keep it running.
    bool closeAskedWhileStarting_ = false;
    QStringList handedWhileStarting_;
    // The main window may close: every document closed, it has said yes.
    bool mainWindowMayClose();
    // Docks the notation bar beside the Text Palette, or one row down when
    // the two do not fit side by side.
    void placeNotationBar();
    void followTextControls(bool enabled);
    std::unique_ptr<ToolboxSignal> toolboxSignal_;
    std::unique_ptr<MainMenus> menus_;
    std::unique_ptr<RecentFileList> recent_;
};

}  // namespace trellion
