// The program's main window: the document windows in an MDI area, the menu
// bar and the status bar whose first pane shows the engine's prompt. The
// frame's bars, the Toolbox and the child frames' page tabs come later.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <functional>

namespace trellion {

// Commands of the bare menu until the engine's own menus are shown.
struct MainFrameCommands {
    std::function<void()> fileNew;
    std::function<void()> fileOpen;
    std::function<void()> fileSave;
    std::function<void()> fileSaveAs;
    std::function<void()> fileClose;
    std::function<void()> appExit;
};

class CMainFrame : public QMainWindow {
  public:
    explicit CMainFrame(MainFrameCommands commands, QWidget* parent = nullptr);
    ~CMainFrame() override;

    QMdiArea* mdiArea() const { return mdi_; }
    QString statusText() const { return prompt_->text(); }
    void setStatusText(const QString& text);

    // Asked before the window closes; false keeps it open.
    std::function<bool()> canClose;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();

    MainFrameCommands commands_;
    QMdiArea* mdi_;
    QLabel* prompt_;
};

}  // namespace trellion
