// The main window's command routing and its menus: the engine's menus built
// into the window's menu bar, the command handlers whose work is the
// window's (files, closing a window, the Toolbox and the Motion
// Controller), and the rule by which an
// id reaches the engine.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

namespace trellion {

class QtMenuHost;
class WindowHelpMenus;

// Where a command came from: a menu, a keyboard accelerator or a control.
inline constexpr int kCommandFromMenu = 0;
inline constexpr int kCommandFromAccelerator = 1;
inline constexpr int kCommandFromControl = 2;

// Entries 0x9000 to 0xAFFF from a menu or an accelerator run the engine's
// command entry; custom-transformation items 3201 to 3456, the text style
// commands 32881 to 32893 and the font commands 32900 to 33900 are the
// engine's whatever their source. True when the id was the engine's.
bool routeFrameCommand(int id, int source);

struct FrameCommandActions {
    std::function<void(int frameCommand)> frameCommand;
    bool (*hasFrameCommand)(std::int32_t frameCommand) = nullptr;
    std::function<void()> closeActiveWindow;
    std::function<void(bool)> setToolboxVisible;
    std::function<bool()> toolboxVisible;
    std::function<void(bool)> setMotionControllerVisible;
    std::function<bool()> motionControllerVisible;
    std::function<void(bool)> setTextPaletteVisible;
    std::function<bool()> textPaletteVisible;
    // The text format bar's controls follow the text style state.
    std::function<void(bool enabled)> textStyleControl;
};

// Carries out one of the main window's own commands (printing among them).
void runFrameCommand(int id);

// Builds the engine's menus into the window's menu bar (dropping what was
// there) and fills the shell's command handlers; undone on destruction.
class MainMenus {
  public:
    MainMenus(QMainWindow* window, FrameCommandActions actions);
    ~MainMenus();
    MainMenus(const MainMenus&) = delete;
    MainMenus& operator=(const MainMenus&) = delete;
    bool installed() const { return installed_; }
    QtMenuHost* host() const { return host_.get(); }

  private:
    std::unique_ptr<QtMenuHost> host_;
    QPointer<WindowHelpMenus> windowHelp_;
    bool installed_ = false;
};

}  // namespace trellion
