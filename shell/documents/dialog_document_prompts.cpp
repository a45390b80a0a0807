#include "shell/documents/dialog_document_prompts.h"

#include <QFileInfo>
#include <QMessageBox>

#include "core/alerts/alert_presenter.h"
#include "shell/documents/shell_texts.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_file_dialog.h"

namespace trellion {

int DialogDocumentPrompts::askSaveChanges(const QString& name) {
    const auto answer = QMessageBox::warning(*owner_, shell_texts::kApplicationTitle,
                                             shell_texts::kSaveChanges.arg(name),
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) return kAlertButtonYes;
    if (answer == QMessageBox::No) return kAlertButtonNo;
    return kAlertButtonCancel;
}

bool DialogDocumentPrompts::askSaveName(const QString& title, QString* path, int* format) {
    const QFileInfo shown(*path);
    QString folder = shown.isAbsolute() ? shown.absolutePath() : *lastFolder_;
    CVqdFileDialog dialog(*owner_, true, title, folder);
    dialog.selectFile(shown.fileName());
    if (*format == kSaveWebPage) dialog.preselectSaveFormat(*format);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    *path = dialog.selectedFiles().front();
    *format = dialog.chosenSaveFormat();
    *lastFolder_ = QFileInfo(*path).absolutePath() + u'/';
    return true;
}

void DialogDocumentPrompts::showMessage(const QString& text) {
    QMessageBox::warning(*owner_, shell_texts::kApplicationTitle, text, QMessageBox::Ok);
}

}  // namespace trellion
