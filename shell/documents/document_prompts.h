// What a document asks of the user: whether to save changes, a name to save
// under, and plain messages. The document manager answers with its dialogs;
// tests answer with a script.
#pragma once

#include <QString>

namespace trellion {

class DocumentPrompts {
  public:
    virtual ~DocumentPrompts() = default;
    // "Save changes to %1?": kAlertButtonYes, kAlertButtonNo or kAlertButtonCancel.
    virtual int askSaveChanges(const QString& name) = 0;
    // The Save dialog with `title`, starting at *path; false on Cancel. On OK
    // *path is the chosen file and *format the save format of its filter.
    virtual bool askSaveName(const QString& title, QString* path, int* format) = 0;
    // A message with an OK button.
    virtual void showMessage(const QString& text) = 0;
};

}  // namespace trellion
