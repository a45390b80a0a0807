/*
 * Turns the engine's alert requests into an AlertBox, runs it through the injected runner and
 * returns the chosen kAlertButton* bit. Both kinds of request meet in runPaused, which holds the
 * shared enginePaused flag at 1 around the modal call unless the request keeps ticking.
 */
#include "shell/app/desktop/shell_alert_presenter.h"

#include <QMessageBox>

#include "shell/app/shell_state.h"
#include "shell/documents/shell_texts.h"

namespace trellion {

namespace {

// The length is passed because a string view need not end in a null.
QString qtText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The runner keeps the address of the window pointer and reads it at each box, so the window may
// be set later, but the pointer variable must outlive the runner.
AlertRunner messageBoxRunner(QWidget** owner) {
    return [owner](const AlertBox& box) {
        QMessageBox message(box.programBox ? QMessageBox::Warning : QMessageBox::NoIcon,
                            box.title.isEmpty() ? shell_texts::kApplicationTitle : box.title, box.text,
                            QMessageBox::NoButton, *owner);
        const std::pair<int, QMessageBox::StandardButton> buttons[] = {
            {kAlertButtonOk, QMessageBox::Ok},
            {kAlertButtonCancel, QMessageBox::Cancel},
            {kAlertButtonYes, QMessageBox::Yes},
            {kAlertButtonNo, QMessageBox::No},
        };
        for (const auto& [bit, button] : buttons)
            if (box.buttons & bit) message.addButton(button);
        message.exec();
        for (const auto& [bit, button] : buttons)
            if (message.standardButton(message.clickedButton()) == button) return bit;
        // Reached when no listed button matches the click: Cancel if the mask offers it, otherwise
        // OK.
        return (box.buttons & kAlertButtonCancel) ? kAlertButtonCancel : kAlertButtonOk;
    };
}

int ShellAlertPresenter::runPaused(bool keepTicking, const AlertBox& box) {
    ShellState& shell = shellState();
    // The old value is put back rather than 0, so an alert raised while the engine is already
    // paused leaves it paused.
    const int paused = shell.enginePaused;
    if (!keepTicking) shell.enginePaused = 1;
    const int answer = runner_(box);
    if (!keepTicking) shell.enginePaused = paused;
    return answer;
}

int ShellAlertPresenter::showAlert(const AlertDialogRequest& request) {
    // Read once, before the modal loop runs, so the box's form and the enabling afterwards follow
    // the same state.
    const bool started = shellState().started;
    AlertBox box{
        .programBox = started,
        .title = qtText(request.title),
        .text = qtText(request.message),
        // A plain box has OK only; the program's box OK for a notice, a
        // single Cancel for an error.
        .buttons = !started || request.kind == kAlertKindNotice ? kAlertButtonOk : kAlertButtonCancel,
        .helpTopic = started ? request.helpTopic : 0,
    };
    const int answer = runPaused(request.keepTicking, box);
    if (!started && *mainWindow_ != nullptr) (*mainWindow_)->setEnabled(true);
    return answer;
}

int ShellAlertPresenter::showPlainMessageBox(const MessageBoxRequest& request) {
    int buttons = request.buttons;
    // An empty mask becomes OK, so the runner is given at least one button.
    if (buttons == 0) buttons = kAlertButtonOk;
    const AlertBox box{
        .programBox = false,
        .title = qtText(request.title),
        .text = qtText(request.message),
        .buttons = buttons,
        .helpTopic = 0,
    };
    return runPaused(request.keepTicking, box);
}

}  // namespace trellion
