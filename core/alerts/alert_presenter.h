// The shell's side of alerts: the engine hands each alert's texts to this
// service, which the application fills at start-up with its dialogs (tests
// with a recording fake). With none installed alerts show nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace trellion {

// Buttons of the alert dialog and of plain message boxes, as a mask of the
// buttons to show and as the answer.
inline constexpr int kAlertButtonOk = 1;
inline constexpr int kAlertButtonCancel = 2;
inline constexpr int kAlertButtonYes = 4;
inline constexpr int kAlertButtonNo = 8;

// 0: an error, the operation was abandoned (only a Cancel button, in the OK
// button's place); 1: a notice (only an OK button).
inline constexpr std::int32_t kAlertKindError = 0;
inline constexpr std::int32_t kAlertKindNotice = 1;

struct AlertDialogRequest {
    std::int32_t kind;
    std::u16string_view title;
    std::u16string_view message;
    // Item of string group 21 that the Help button opens; 0: no Help button.
    std::int32_t helpTopic;
    // False: the engine's idle work is suspended while the dialog is open.
    bool keepTicking;
};

struct MessageBoxRequest {
    std::u16string_view title;
    std::u16string_view message;
    int buttons;  // mask of kAlertButton*
    bool keepTicking;
};

class AlertPresenter {
  public:
    virtual ~AlertPresenter() = default;
    // The modal alert dialog; returns the button pressed.
    virtual int showAlert(const AlertDialogRequest& request) = 0;
    // A plain message box without icon, owned by the main window; returns the
    // button pressed.
    virtual int showPlainMessageBox(const MessageBoxRequest& request) = 0;
};

// Installs the presenter (null: none). The caller keeps it alive.
void setAlertPresenter(AlertPresenter* presenter);
AlertPresenter* alertPresenter();

}  // namespace trellion
