// The program's own texts around documents: the file command titles, the
// document prompts and messages, and the file dialog filters. They belong to
// the application frame, not to the engine's string groups.
#pragma once

#include <QString>

namespace trellion::shell_texts {

inline const QString kOpenTitle = QStringLiteral("Open");
inline const QString kSaveAsTitle = QStringLiteral("Save As");
inline const QString kSaveCopyAsTitle = QStringLiteral("Save Copy As");
inline const QString kUntitled = QStringLiteral("Untitled");
inline const QString kFailedToOpen = QStringLiteral("Failed to open document.");
// A file that cannot be opened: "Failed to open document." over the file
// and the cause. %1 is the file as named (kLinkedFile for a link).
inline const QString kOpenFailure = QStringLiteral("%1\n\n%2");
inline const QString kLinkedFile = QStringLiteral("“%1” (a link to “%2”)");
inline const QString kPlainFile = QStringLiteral("“%1”");
inline const QString kOpenNoSuchFile = QStringLiteral("%1 does not exist.");
inline const QString kOpenLinkToNothing = QStringLiteral("“%1” is a link to “%2”, which does not exist.");
inline const QString kOpenPathNotFolder = QStringLiteral("%1 cannot be reached: a part of its path is not a folder.");
inline const QString kOpenFolderClosed =
    QStringLiteral("%1 cannot be reached: you do not have permission to open one of its folders.");
inline const QString kOpenLinkLoop = QStringLiteral("%1 cannot be reached: its links lead round in a circle.");
inline const QString kOpenNameTooLong = QStringLiteral("The name %1 is too long for the system.");
inline const QString kOpenIsFolder = QStringLiteral("%1 is a folder, not a document file.");
inline const QString kOpenIsPipe = QStringLiteral("%1 is a pipe (FIFO), not a document file.");
inline const QString kOpenIsDevice = QStringLiteral("%1 is a device, not a document file.");
inline const QString kOpenIsSocket = QStringLiteral("%1 is a socket, not a document file.");
inline const QString kOpenNotReadable = QStringLiteral("You do not have permission to read %1.");
inline const QString kOpenTooLarge =
    QStringLiteral("%1 is too large to be a document: a document holds at most 4 GB.");
inline const QString kOpenTooManyOpen =
    QStringLiteral("%1 cannot be opened while so many files are open. Please close some documents and try again.");
inline const QString kOpenNotRead = QStringLiteral("%1 could not be read.");
// %2 the system's words for the failure.
inline const QString kOpenSystemFailure = QStringLiteral("%1 cannot be read: %2.");
// A file read but refused (damaged, not a document, another version): the
// file, and under it the reader's own message, which says "That document".
inline const QString kReadFailure = QStringLiteral("%1\n%2");
inline const QString kFailedToSave = QStringLiteral("Failed to save document.");
inline const QString kSaveChanges = QStringLiteral("Save changes to %1?");
inline const QString kRecentFileMissing =
    QStringLiteral("The document “%1” cannot be found. It may have been moved, renamed or "
                   "deleted; it has been taken off the list of recent documents.");
inline const QString kFailedToCreate = QStringLiteral("Failed to create empty document.");
inline const QString kApplicationTitle = QStringLiteral("Trellion");

// The question before a Save over a file another program changed: items of
// the alert text group, "^A" standing for the document's name.
inline constexpr int kChangedElsewhereText = 200;
inline constexpr int kSaveAnywayButtonText = 201;
inline constexpr int kSaveElsewhereButtonText = 202;
inline constexpr int kCancelButtonText = 203;
// "^A was interrupted while it was saved…": a whole copy lies beside it.
inline constexpr int kInterruptedSaveText = 193;
inline constexpr int kOpenCopyButtonText = 194;

// The same question where the document's name now leads to another file
// (through a link): %1 the document's name, %2 the file a save replaces.
inline const QString kChangedAndLeadsElsewhere =
    QStringLiteral("%1 has been changed by another program since it was opened, and its name now leads "
                   "to “%2”: saving replaces that file. Save anyway?");

// A save refused to go through a link that another user made in a folder
// everyone may write to (the name itself or one of its folders): %1 the
// link, %2 the file the save would have written through it.
inline const QString kLinkNotFollowed =
    QStringLiteral("Changes were not saved: “%1” is a link made by another user in a shared folder, "
                   "and the file saved through it would be “%2”. Please save the document under a "
                   "different name or in a different folder.");
// The Save dialog's question before a save through a link: %1 the name
// chosen, %2 the file that the save replaces.
inline const QString kReplaceLinkedFile =
    QStringLiteral("%1 already exists as a link to %2.\nDo you want to replace %2?");
// The same where a link leads one of the name's folders elsewhere.
inline const QString kReplaceThroughLinkedFolder =
    QStringLiteral("%1 is in a folder that a link leads to, and already exists there as %2.\n"
                   "Do you want to replace %2?");

inline const QString kDocumentFilter = QStringLiteral("Trellion Document (*.vqd;*.vq4)");
inline const QString kAllFilesFilter = QStringLiteral("All Files (*.*)");
inline const QString kSaveDocumentFilter = QStringLiteral("Trellion Document (*.vqd)");
inline const QString kCompatibilityFilter =
    QStringLiteral("VQD4 Document (compatibility version) (*.vqd)");
inline const QString kWebPageFilter = QStringLiteral("HTML/Trellet Document (*.htm)");
inline const QString kPictureFilter = QStringLiteral("Enhanced Metafile (*.emf)");

// Under "Computing…" in the busy window: what Cancel and Escape do to long
// computing, which runs on one document while the others wait untouched.
inline const QString kComputingStopNote = QStringLiteral(
    "Cancel or Esc stops the computing and takes back the change that started it. In a document "
    "that is opening, objects not computed yet stay undefined until they change. Other documents "
    "are not changed.");

}  // namespace trellion::shell_texts
