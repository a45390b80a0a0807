/*
 * Brings the program up and takes it down. initInstance settles the settings from the command line
 * and the stored window choices, sets the preferences path, runs the start-up steps and only then
 * builds the frame and the ticker; a failed step returns before either exists. exitInstance saves
 * the window choices first, then takes down ticker, frame, services and steps, the reverse of the
 * order they came up in.
 */
#include "shell/vqd_app.h"

#include <QApplication>
#include <QSettings>

#include "document/preferences_file.h"
#include "document/preferences_path.h"
#include "model/sketch/preferences.h"
#include "shell/engine_ticker.h"
#include "shell/main_frame.h"
#include "shell/mfs_edit_widget.h"
#include "shell/shell_state.h"
#include "shell/status_bar_prompt.h"

namespace trellion {

namespace {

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

void setToolFolderPreference(const QString& folder) {
    const QByteArray utf8 = folder.toUtf8();
    auto& target = globalPreferences().toolFolder;
    // One byte is kept for the terminator: an array of 256 would take at most 255 bytes of UTF-8.
    const std::size_t length = std::min<std::size_t>(utf8.size(), target.size() - 1);
    std::copy_n(utf8.constData(), length, target.begin());
    target[length] = '\0';
}

}  // namespace

CVQDApp::CVQDApp(StartupStepEntries steps) : steps_(steps) {}

// Defined here because the header only declares CMainFrame and EngineTicker, and unique_ptr needs
// the complete type to delete its object.
CVQDApp::~CVQDApp() = default;

bool CVQDApp::initInstance(const QStringList& arguments, const QString& workingFolder) {
    const CommandLineInfo info = parseCommandLine(arguments);
    settings_ = resolveStartupSettings(info, workingFolder, readWindowSetting(kMaximizeDocuments, true),
                                       readWindowSetting(kMaximizeApplication, false), false);
    setPreferencesPath(formPreferencesPath(settings_.preferencesPath.toStdU16String()));

    ShellState& shell = shellState();
    shell.menusReady = false;
    shell.screenSaverRunning = false;
    shell.printPreviewActive = false;
    if (!runStartupSteps(steps_)) return false;
    // Done after the steps, so that a folder from the command line replaces whatever they left in
    // the preferences.
    if (!settings_.toolFolder.isEmpty()) setToolFolderPreference(settings_.toolFolder);

    installShellServices();
    // The appExit entry reads frame_ when it runs, not now: the pointer is still empty while this
    // list is being built.
    frame_ = std::make_unique<CMainFrame>(MainFrameCommands{
        .fileNew = {},
        .fileOpen = {},
        .fileSave = {},
        .fileSaveAs = {},
        .fileClose = {},
        .appExit = [this] { frame_->close(); },
    });
    // The bare menu bar stands for the engine's until its menus are shown.
    shell.menusReady = true;
    ticker_ = std::make_unique<EngineTicker>();
    if (settings_.maximizeApplication)
        frame_->showMaximized();
    else
        frame_->show();
    shell.started = true;
    return true;
}

int CVQDApp::exitInstance() {
    writeWindowSetting(kMaximizeDocuments, settings_.maximizeDocuments);
    writeWindowSetting(kMaximizeApplication, settings_.maximizeApplication);
    ticker_.reset();
    frame_.reset();
    removeShellServices();
    undoStartupSteps(steps_);
    resetShellState();
    return 0;
}

void CVQDApp::installShellServices() {
    installEditBeep();
    installStatusPromptService();
}

void CVQDApp::removeShellServices() {
    removeStatusPromptService();
}

}  // namespace trellion
