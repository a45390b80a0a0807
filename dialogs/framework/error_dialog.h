// The program's own message box: a caption, a message the dialog sizes
// itself to, the buttons of a mask (OK, Cancel, Yes, No) and Help when the
// message has a help topic. Once start-up is over the shell's alerts come
// here.
#pragma once

#include <QString>

#include "dialogs/framework/vqd_dialog.h"
#include "shell/app/desktop/shell_alert_presenter.h"

namespace trellion {

namespace error_dialog_id {
inline constexpr int Message = 1077;
}

class ErrorDialog : public CVQDDialog {
  public:
    ErrorDialog(const QString& caption, QWidget* parent, const QString& message, int buttons,
                int helpTopic);

    // Escape and the close box: Cancel when it is offered, else No, else
    // the one button there is.
    void reject() override;

  protected:
    bool doDataExchange(DataExchange& exchange) override;
    void initDialog() override;

  private:
    // Measures the message and moves the buttons by the rule.
    void fitToMessage();

    QString caption_;
    QString message_;
    int buttons_;
};

// Runs the error dialog for one of the shell's alert boxes; the button's bit.
int runErrorDialog(const AlertBox& box);

}  // namespace trellion
