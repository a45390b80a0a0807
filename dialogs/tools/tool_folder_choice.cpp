/*
 * Lets the user pick the tool folder and keeps it in the global preferences as UTF-8 bytes in a
 * fixed array. The picker's request carries the texts, the box and the starting folder in, and the
 * choice back out. The example tools are copied before the rescan, so they are already in place
 * when the folder is scanned.
 */
#include "dialogs/tools/tool_folder_choice.h"

#include <QDir>
#include <QStandardPaths>
#include <cstring>

#include "core/alerts/alerts.h"
#include "core/platform/support_files.h"
#include "core/result_codes.h"
#include "core/text/string_groups.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/folder_picker.h"
#include "model/sketch/preferences.h"
#include "shell/bars/toolbox/custom_tool_popup.h"

namespace trellion {

namespace {

constexpr int kToolFolderTextGroup = 17;
constexpr int kPickerTitleItem = 129;
constexpr int kPickerPromptItem = 130;
constexpr int kExampleToolsItem = 131;
constexpr int kPickerOkItem = 132;

// Whether the example tools are asked for; the box keeps its last state
// while the program runs.
bool exampleToolsWanted = true;

QString folderText(int item) {
    const std::u16string_view text = groupStringView(kToolFolderTextGroup, item);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString storedToolFolder() {
    const auto& stored = globalPreferences().toolFolder;
    // strnlen stops at the end of the array, so the read stays inside it even when no zero is
    // found.
    return QString::fromUtf8(stored.data(), static_cast<qsizetype>(strnlen(stored.data(), stored.size())));
}

}  // namespace

QString defaultToolFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty()) return {};
    const QString folder = QDir(base).filePath(QStringLiteral("Tool Folder"));
    QDir().mkpath(folder);
    return folder;
}

int copyExampleTools(const std::u16string& folder) {
    // One failure code has its own alert text; of the others, only positive codes are alerted, and
    // the code is returned either way.
    const int code = copySupportFile(kExampleToolsPair, folder);
    if (code == kErrSupportFileNotCopied)
        alertError(kResultExampleToolsLocked, 0);
    else if (code > 0)
        alertError(code, 0);
    return code;
}

void chooseToolFolder() {
    FolderRequest request;
    request.title = folderText(kPickerTitleItem);
    request.prompt = folderText(kPickerPromptItem);
    request.checkBoxText = folderText(kExampleToolsItem);
    request.okLabel = folderText(kPickerOkItem);
    request.checked = exampleToolsWanted;
    const QString current = storedToolFolder();
    setFolderRequestText(request, current.isEmpty() ? defaultToolFolder() : current);
    // Cancelling leaves the preference, the remembered box and the tool list as they were.
    if (runFolderPicker(request, dialogsState().mainWindow ? dialogsState().mainWindow() : nullptr) == 0) return;
    exampleToolsWanted = request.checked;
    auto& stored = globalPreferences().toolFolder;
    // Equal sizes let memcpy fill the whole preference from the request. The last byte is then
    // forced to zero, so the stored path always ends inside the array.
    static_assert(sizeof(stored) == kFolderRequestBytes);
    std::memcpy(stored.data(), request.folder.data(), stored.size());
    stored.back() = '\0';
    if (exampleToolsWanted) copyExampleTools(folderRequestText(request).toStdU16String());
    rescanToolFolder(true);
}

}  // namespace trellion
