// The document questions answered with the program's dialogs: a message box
// for "Save changes?" and for a file changed elsewhere, the Save dialog for
// a name, an OK box for messages.
#pragma once

#include <QWidget>

#include "shell/documents/document_prompts.h"

namespace trellion {

class DialogDocumentPrompts : public DocumentPrompts {
  public:
    // `lastFolder` is where the Save dialog starts when set; it keeps the
    // folder of the last accepted name.
    DialogDocumentPrompts(QWidget** owner, QString* lastFolder) : owner_(owner), lastFolder_(lastFolder) {}
    int askSaveChanges(const QString& name) override;
    bool askSaveName(const QString& title, QString* path, int* format) override;
    void showMessage(const QString& text) override;
    int askSaveOverChangedFile(const QString& name, const QString& writes) override;
    bool askOpenSavedCopy(const QString& name, const QString& savedAt) override;

  private:
    QWidget** owner_;
    QString* lastFolder_;
};

}  // namespace trellion
