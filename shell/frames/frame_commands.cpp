#include "commands/transform/custom_transform_commands.h"
#include "shell/frames/frame_commands.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenuBar>

#include "commands/rows/command_entries.h"
#include "commands/rows/run_menu_command.h"
#include "commands/rows/command_handlers.h"
#include "commands/command_services.h"
#include "commands/commands_state.h"
#include "commands/handlers/handler_services.h"
#include "commands/menus/menu_builder.h"
#include "core/hooks/hook_tables.h"
#include "interact/tools/tool_playback.h"
#include "mathtext/mathtext_state.h"
#include "model/sketch/current_sketch.h"
#include "shell/menus/context_menu_service.h"
#include "shell/documents/document_url.h"
#include "shell/menus/qt_menu_host.h"
#include "shell/documents/remote_documents.h"
#include "shell/app/startup/splash_window.h"
#include "shell/menus/text_menus.h"
#include "shell/menus/window_help_menus.h"

namespace trellion {

namespace {

constexpr int kFirstEntryId = 0x9000;
constexpr int kLastEntryId = 0xAFFF;
constexpr int kFirstCustomTransformId = 3201;
constexpr int kLastCustomTransformId = 3456;

// What the installed handlers call; one main window at a time.
FrameCommandActions current;
TRELLION_HOOK_TABLE(FrameCommandActions, current)
QPointer<QWidget> aboutOwner;

}  // namespace

bool routeFrameCommand(int id, int source) {
    if (routeTextMenuCommand(id)) return true;
    if (id >= kFirstEntryId && id <= kLastEntryId && (source == kCommandFromMenu || source == kCommandFromAccelerator)) {
        runMenuCommand(id);
        return true;
    }
    if (id >= kFirstCustomTransformId && id <= kLastCustomTransformId) {
        // The engine works on the front sketch, as for a menu command.
        const CurrentSketchScope scope(frontSketch());
        applyCustomTransform(id - kFirstCustomTransformId);
        return true;
    }
    return false;
}

void runFrameCommand(int id) {
    if (current.frameCommand) current.frameCommand(id);
}

MainMenus::MainMenus(QMainWindow* window, FrameCommandActions actions) {
    current = std::move(actions);
    window->menuBar()->clear();
    host_ = std::make_unique<QtMenuHost>(window, window->menuBar());
    setMenuBarHost(host_.get());
    // A collection service without a location in the settings has no item.
    commandsState().menus.onlineLocationConfigured = [](int row) {
        return !collectionLocationTemplate(row).empty();
    };
    installed_ = installDefaultMenus() == kMenuInstalled;
    // The Help menu's About item reads its handler as it is built.
    aboutOwner = window;
    setCommandHandler(handler_slot::About, [](std::int32_t) {
        openSplash(aboutOwner, kSplashAbout);
        return std::int32_t{0};
    });
    windowHelp_ = new WindowHelpMenus(window->menuBar(), qobject_cast<QMdiArea*>(window->centralWidget()));
    CommandHandlerServices services{};
    // The shell's one beep: the editor's, which tests replace.
    services.beep = [] {
        if (mathTextState().beep != nullptr) mathTextState().beep();
    };
    services.frameCommand = [](std::int32_t id) {
        if (current.frameCommand) current.frameCommand(id);
    };
    services.hasFrameCommand = current.hasFrameCommand;
    // Closed once the command has returned: a command chosen from the
    // context menu runs inside the sketch's pointer press, which still holds
    // the sketch that closing frees.
    services.closeActiveWindow = [] {
        QMetaObject::invokeMethod(
            qApp, [] { if (current.closeActiveWindow) current.closeActiveWindow(); }, Qt::QueuedConnection);
    };
    services.setToolPaletteVisible = [](bool visible) {
        if (current.setToolboxVisible) current.setToolboxVisible(visible);
    };
    // Show/Hide Motion Controller stays disabled in a window without the bar.
    if (current.setMotionControllerVisible) {
        services.setMotionControllerVisible = [](bool visible) { current.setMotionControllerVisible(visible); };
    }
    if (current.setTextPaletteVisible) {
        services.setTextPaletteVisible = [](bool visible) { current.setTextPaletteVisible(visible); };
    }
    services.resolveDocumentUrl = [](const std::u16string& location) {
        return resolveDocumentUrl(std::nullopt, location);
    };
    // The current custom tool applied step by step.
    services.toolPlaybackRunning = toolPlaybackRunning;
    services.stopToolPlayback = [] { endToolPlayback(false, false, false); };
    services.confirmStopToolPlayback = confirmStopToolPlayback;
    // The collection rows: the dialogs ask for the code, the settings hold
    // where each service lives.
    services.askCollectionCode = collectionCodeAsker();
    services.collectionTemplate = collectionLocationTemplate;
    installShellCommandHandlers(services);
    installContextMenuService();
    commandServices().toolPaletteVisible = [] { return current.toolboxVisible && current.toolboxVisible(); };
    commandServices().motionControllerVisible = [] {
        return current.motionControllerVisible && current.motionControllerVisible();
    };
    commandServices().textPaletteVisible = [] { return current.textPaletteVisible && current.textPaletteVisible(); };
    host_->textStyleControl = [host = host_.get()](bool enabled) {
        refreshTextMenus(*host, enabled);
        if (current.textStyleControl) current.textStyleControl(enabled);
    };
    // The Text submenu's items and the Font menu are set as they open.
    host_->beforeShow = [host = host_.get()](std::uintptr_t popup) {
        prepareTextMenu(popup);
        refreshTextMenus(*host, host->textStylesApplicable());
    };
    // The items read their real texts before anyone sees the bar.
    flushCommandStates();
}

MainMenus::~MainMenus() {
    removeContextMenuService();
    delete windowHelp_.data();
    commandServices().toolPaletteVisible = nullptr;
    commandServices().motionControllerVisible = nullptr;
    commandServices().textPaletteVisible = nullptr;
    installShellCommandHandlers({});
    setCommandHandler(handler_slot::About, nullptr);
    closeSplash();
    setMenuBarHost(nullptr);
    commandsState().menus.onlineLocationConfigured = nullptr;
    host_.reset();
    current = {};
}

}  // namespace trellion
