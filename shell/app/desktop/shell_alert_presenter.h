// How the engine's alerts reach the user. Before the main window is up an
// alert is a plain message box with OK (and the main window is enabled again
// afterwards); once it is up, the program's own alert box with OK for a
// notice or a single Cancel for an error. While a box is open the engine is
// paused, unless the alert asks to keep it running. The box itself is run by
// an injectable runner, so tests script the answers.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "core/alerts/alert_presenter.h"

namespace trellion {

struct AlertBox {
    // The plain box of start-up, or the program's own alert box.
    bool programBox;
    QString title;
    QString text;
    int buttons;  // mask of kAlertButton*
    int helpTopic;
};
// Shows the box modally; the button pressed.
using AlertRunner = std::function<int(const AlertBox& box)>;

// The runner that shows Qt message boxes over `owner`.
AlertRunner messageBoxRunner(QWidget** owner);

class ShellAlertPresenter : public AlertPresenter {
  public:
    ShellAlertPresenter(AlertRunner runner, QWidget** mainWindow)
        : runner_(std::move(runner)), mainWindow_(mainWindow) {}
    int showAlert(const AlertDialogRequest& request) override;
    int showPlainMessageBox(const MessageBoxRequest& request) override;

  private:
    int runPaused(bool keepTicking, const AlertBox& box);

    AlertRunner runner_;
    QWidget** mainWindow_;
};

}  // namespace trellion
