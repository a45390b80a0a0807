// While one dialog runs on top of another (a command started from a sheet),
// the one below is disabled, so that it takes no input until the new one
// closes, and enabled again afterwards.
#pragma once

#include <QPointer>
#include <QWidget>

namespace trellion {

class ActiveDialogPause {
  public:
    // Disables the active modal dialog, else the active dialog or sheet.
    ActiveDialogPause();
    ~ActiveDialogPause();
    ActiveDialogPause(const ActiveDialogPause&) = delete;
    ActiveDialogPause& operator=(const ActiveDialogPause&) = delete;

  private:
    QPointer<QWidget> paused_;
};

}  // namespace trellion
