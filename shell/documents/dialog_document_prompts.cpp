/*
 * Asks the user the questions that come up in saving and opening documents, in modal boxes, and
 * returns each answer as a code, a bool or through out parameters. The owner window and the last
 * used folder are reached through pointers at each call, so what they point to must outlive this
 * object, and a folder chosen in one save is where the next one starts.
 */
#include "shell/documents/dialog_document_prompts.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "core/alerts/alert_presenter.h"
#include "core/text/string_groups.h"
#include "shell/app/string_group_text.h"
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
    // Closing the box or pressing Escape also ends here, so the document is not discarded without
    // an explicit No.
    return kAlertButtonCancel;
}

bool DialogDocumentPrompts::askSaveName(const QString& title, QString* path, int* format) {
    const QFileInfo shown(*path);
    // A path that is not absolute, such as the bare title of an unsaved document, starts in the
    // last used folder; a saved one starts beside its file.
    QString folder = shown.isAbsolute() ? shown.absolutePath() : *lastFolder_;
    CVqdFileDialog dialog(*owner_, true, title, folder);
    dialog.selectFile(shown.fileName());
    if (*format == kSaveWebPage) dialog.preselectSaveFormat(*format);
    // Cancelling returns before path, format and the last folder are written, so the caller's
    // values stay as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    *path = dialog.selectedFiles().front();
    *format = dialog.chosenSaveFormat();
    *lastFolder_ = QFileInfo(*path).absolutePath() + u'/';
    return true;
}

int DialogDocumentPrompts::askSaveOverChangedFile(const QString& name, const QString& writes) {
    const QString text =
        writes.isEmpty()
            ? groupText(kAlertTextGroup, shell_texts::kChangedElsewhereText).replace(QStringLiteral("^A"), name)
            : shell_texts::kChangedAndLeadsElsewhere.arg(name, writes);
    QMessageBox box(QMessageBox::Warning, shell_texts::kApplicationTitle, text, QMessageBox::NoButton, *owner_);
    QPushButton* anyway =
        box.addButton(groupText(kAlertTextGroup, shell_texts::kSaveAnywayButtonText), QMessageBox::AcceptRole);
    QPushButton* elsewhere =
        box.addButton(groupText(kAlertTextGroup, shell_texts::kSaveElsewhereButtonText), QMessageBox::ActionRole);
    QPushButton* cancel =
        box.addButton(groupText(kAlertTextGroup, shell_texts::kCancelButtonText), QMessageBox::RejectRole);
    // Nothing is overwritten by a stray Return.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // The answer is found by comparing button pointers, as these are custom buttons without
    // standard codes. Anything but the first two, Escape included, counts as Cancel.
    if (box.clickedButton() == anyway) return kSaveAnyway;
    if (box.clickedButton() == elsewhere) return kSaveElsewhere;
    return kAlertButtonCancel;
}

bool DialogDocumentPrompts::askOpenSavedCopy(const QString& name, const QString& savedAt) {
    const QString text = groupText(kAlertTextGroup, shell_texts::kInterruptedSaveText)
                             .replace(QStringLiteral("^A"), name)
                             .replace(QStringLiteral("^B"), savedAt);
    QMessageBox box(QMessageBox::Warning, shell_texts::kApplicationTitle, text, QMessageBox::NoButton, *owner_);
    QPushButton* open =
        box.addButton(groupText(kAlertTextGroup, shell_texts::kOpenCopyButtonText), QMessageBox::AcceptRole);
    QPushButton* cancel =
        box.addButton(groupText(kAlertTextGroup, shell_texts::kCancelButtonText), QMessageBox::RejectRole);
    // Return opens the copy here, unlike in askSaveOverChangedFile, where it cancels. Escape still
    // declines and gives false.
    box.setDefaultButton(open);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == open;
}

void DialogDocumentPrompts::showMessage(const QString& text) {
    QMessageBox::warning(*owner_, shell_texts::kApplicationTitle, text, QMessageBox::Ok);
}

}  // namespace trellion
