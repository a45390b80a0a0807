// What a document asks of the user: whether to save changes, a name to save
// under, and plain messages. The document manager answers with its dialogs;
// tests answer with a script.
#pragma once

#include <QString>

#include "core/alerts/alert_presenter.h"

namespace trellion {

// The answers to askSaveOverChangedFile beside kAlertButtonCancel.
inline constexpr int kSaveAnyway = 16;
inline constexpr int kSaveElsewhere = 32;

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
    // The document's file was changed by another program since it was read
    // or saved here: kSaveAnyway, kSaveElsewhere or kAlertButtonCancel.
    // `writes`: the file a save would replace, when the name now leads to
    // another (through a link); empty otherwise. Prompts that cannot ask
    // leave the file alone.
    virtual int askSaveOverChangedFile(const QString& name, const QString& writes) {
        (void)name;
        (void)writes;
        return kAlertButtonCancel;
    }
    // The document's file does not open, but a save that was interrupted
    // left a whole copy of it, saved at `savedAt`: true to open that copy.
    // Prompts that cannot ask open nothing.
    virtual bool askOpenSavedCopy(const QString& name, const QString& savedAt) {
        (void)name;
        (void)savedAt;
        return false;
    }
};

}  // namespace trellion
