// The keyboard's application-command keys (Undo, Redo, Copy, Cut, Paste,
// Open, Save, Help): each reaches the command row that its application
// command names, from anywhere in the main window. A key whose command
// cannot run beeps; none runs while a menu or a dialog has its own loop.
#pragma once

#include <QObject>

class QWidget;

namespace trellion {

// The application command of a Qt key, or -1.
int appCommandOfKey(int qtKey);

class AppCommandKeys : public QObject {
  public:
    explicit AppCommandKeys(QWidget* mainWindow);
    ~AppCommandKeys() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* mainWindow_;
};

}  // namespace trellion
