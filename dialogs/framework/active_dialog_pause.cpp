#include "dialogs/framework/active_dialog_pause.h"

#include <QApplication>
#include <QDialog>

namespace trellion {

namespace {

QWidget* activeDialog() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return qobject_cast<QDialog*>(QApplication::activeWindow());
}

}  // namespace

ActiveDialogPause::ActiveDialogPause() {
    QWidget* dialog = activeDialog();
    // One that is already disabled belongs to someone else's pause.
    if (dialog == nullptr || !dialog->isEnabled()) return;
    paused_ = dialog;
    dialog->setEnabled(false);
}

ActiveDialogPause::~ActiveDialogPause() {
    if (paused_) paused_->setEnabled(true);
}

}  // namespace trellion
