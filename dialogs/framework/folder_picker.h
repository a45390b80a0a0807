// The folder picker: Qt's own folder dialog (not the desktop's, so the
// engine keeps ticking in the program's event loop) with an optional check
// box under the list. The folder comes and goes as UTF-8 in a fixed buffer,
// as the tool-folder command keeps it.
#pragma once

#include <QString>
#include <array>
#include <optional>

class QFileDialog;
class QWidget;

namespace trellion {

inline constexpr std::size_t kFolderRequestBytes = 2048;

struct FolderRequest {
    std::optional<QString> title;
    // Kept for the caller; the dialog shows no prompt.
    std::optional<QString> prompt;
    // No text: no check box.
    std::optional<QString> checkBoxText;
    std::optional<QString> okLabel;
    // UTF-8, zero-terminated: on entry the folder to start in, after a
    // confirmed choice the chosen folder.
    std::array<char, kFolderRequestBytes> folder{};
    bool checked = false;
};

// The request's folder as text (up to its terminator, or the whole buffer).
QString folderRequestText(const FolderRequest& request);
// Writes the folder as UTF-8 with its terminator; false, leaving the request
// as it was, when it does not fit.
bool setFolderRequestText(FolderRequest& request, const QString& folder);

// 1 when a folder was chosen (the request then holds it and the check box's
// state), else 0 and the request is unchanged. A subfolder selected in the
// list is the one chosen; a starting folder that does not exist leaves the
// dialog in its default place.
int runFolderPicker(FolderRequest& request, QWidget* owner = nullptr);

// The dialog runFolderPicker shows, for a caller that runs it itself.
QFileDialog* newFolderDialog(const FolderRequest& request, QWidget* owner);

}  // namespace trellion
