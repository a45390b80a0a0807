/*
 * Lets the user choose a folder and carries it in and out of a request as UTF-8 bytes.
 * newFolderDialog sets up the dialog from the request, and runFolderPicker shows it and writes the
 * choice back only when all of it can be stored.
 */
#include "dialogs/framework/folder_picker.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <algorithm>
#include <cstring>

namespace trellion {
namespace {

// Ties the two functions together: the box is made under this name and found again by it.
constexpr char kCheckBoxName[] = "folderPickerCheckBox";

}  // namespace

QString folderRequestText(const FolderRequest& request) {
    const auto end = std::find(request.folder.begin(), request.folder.end(), '\0');
    return QString::fromUtf8(request.folder.data(), end - request.folder.begin());
}

bool setFolderRequestText(FolderRequest& request, const QString& folder) {
    const QByteArray bytes = folder.toUtf8();
    // Equality fails too, as the terminator needs a byte: the 2048-byte buffer holds at most 2047
    // bytes of text. Bytes count, not characters; an "é" takes two.
    if (static_cast<std::size_t>(bytes.size()) >= request.folder.size()) return false;
    std::memcpy(request.folder.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    request.folder[static_cast<std::size_t>(bytes.size())] = '\0';
    return true;
}

QFileDialog* newFolderDialog(const FolderRequest& request, QWidget* owner) {
    auto* dialog = new QFileDialog(owner);
    // Qt's own dialog is made of widgets, so it has the grid layout that the check box needs
    // below.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    const QString start = folderRequestText(request);
    if (!start.isEmpty() && QFileInfo(start).isDir()) dialog->setDirectory(start);
    if (request.title) dialog->setWindowTitle(*request.title);
    if (request.okLabel) dialog->setLabelText(QFileDialog::Accept, *request.okLabel);
    if (request.checkBoxText) {
        auto* box = new QCheckBox(*request.checkBoxText, dialog);
        box->setObjectName(QLatin1String(kCheckBoxName));
        box->setChecked(request.checked);
        // Under the list, beside the hidden file-type row.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
            grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    }
    return dialog;
}

int runFolderPicker(FolderRequest& request, QWidget* owner) {
    QFileDialog* dialog = newFolderDialog(request, owner);
    int chosen = 0;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        const QString folder = QDir::cleanPath(dialog->selectedFiles().constFirst());
        // The answer is built in a copy, so a path that does not fit leaves both the folder and
        // the check state of the request untouched.
        FolderRequest answer = request;
        if (setFolderRequestText(answer, folder)) {
            if (const auto* box = dialog->findChild<QCheckBox*>(QLatin1String(kCheckBoxName)))
                answer.checked = box->isChecked();
            request = answer;
            chosen = 1;
        }
    }
    // Deleted here even with an owner, which would otherwise keep each finished dialog until its
    // own end. The check box is a child and goes too, so its state is read first.
    delete dialog;
    return chosen;
}

}  // namespace trellion
