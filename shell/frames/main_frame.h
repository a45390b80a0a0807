// The program's main window: the document windows in an MDI area, the menu
// bar and the status bar whose first pane shows the engine's prompt. Document
// files dropped on it open.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMimeData>
#include <functional>

namespace trellion {

// The dropped files that are documents ("*.vqd;*.vq4", any case), in order.
QStringList droppedDocuments(const QMimeData* data);

// Commands of the bare menu until the engine's own menus are shown.
struct MainFrameCommands {
    std::function<void()> fileNew;
    std::function<void()> fileOpen;
    std::function<void()> fileSave;
    std::function<void()> fileSaveAs;
    std::function<void()> fileClose;
    std::function<void()> appExit;
    // A document file dropped on the window.
    std::function<void(const QString& path)> openFile;
};

class CMainFrame : public QMainWindow {
  public:
    explicit CMainFrame(MainFrameCommands commands, QWidget* parent = nullptr);
    ~CMainFrame() override;

    QMdiArea* mdiArea() const { return mdi_; }
    // The prompt as given (its subscripts in brackets, as plain text writes them).
    QString statusText() const { return promptText_; }
    QLabel* promptLabel() const { return prompt_; }
    void setStatusText(const QString& text);

    // Opens the dropped document files; false when there were none.
    bool openDroppedDocuments(const QMimeData* data);

    // Asked before the window closes; false keeps it open.
    std::function<bool()> canClose;
    // The window was maximised (true) or restored (false).
    std::function<void(bool)> maximizedChanged;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildMenus();
    void fitPrompt();

    MainFrameCommands commands_;
    QMdiArea* mdi_;
    QLabel* prompt_;
    QString promptText_;
};

}  // namespace trellion
