/*
 * Drives both the Open and the Save dialog from one QFileDialog subclass, with save_ choosing the
 * branch. The Save dialog adds its name filters in the order of saveFilters(), so a position in
 * one list is the same position in the other, and both finding and preselecting a format count on
 * that. A filter change rewrites the typed name at once, while accept() runs the last checks, on
 * links for a save and on a missing extension for an open, before the base class finishes.
 */
#include "shell/documents/vqd_file_dialog.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include "core/streams/save_target.h"
#include "shell/documents/document_paths.h"
#include "shell/documents/shell_texts.h"

namespace trellion {

namespace {

// Takes the text between the last pair of parentheses, so earlier ones in the description do no
// harm: "Drawing (new) (*.vqd *.vq4)" gives "*.vqd;*.vq4". Without such a pair the result is
// empty.
QString patternsOf(const QString& filter) {
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    if (open < 0 || close < open) return {};
    return filter.mid(open + 1, close - open - 1).replace(u' ', u';');
}

}  // namespace

QString qtNameFilter(const QString& text) {
    // Only the part from the last parenthesis on is changed, so a semicolon in the description
    // stays.
    const qsizetype open = text.lastIndexOf(u'(');
    if (open < 0) return text;
    return text.left(open) + text.mid(open).replace(u';', u' ');
}

CVqdFileDialog::CVqdFileDialog(QWidget* parent, bool save, const QString& title, const QString& folder)
    : QFileDialog(parent, title, folder), save_(save) {
    // The name box is looked up below as a child widget, which needs Qt's own dialog rather than
    // the desktop's.
    setOption(QFileDialog::DontUseNativeDialog);
    if (save) {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        QStringList filters;
        for (const SaveFilter& filter : saveFilters()) filters.append(qtNameFilter(filter.text));
        setNameFilters(filters);
        setDefaultSuffix(saveFilters().front().extension);
        connect(this, &QFileDialog::filterSelected, this, &CVqdFileDialog::filterChanged);
    } else {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFiles);
        setNameFilters({qtNameFilter(shell_texts::kDocumentFilter), qtNameFilter(shell_texts::kAllFilesFilter)});
    }
}

QString CVqdFileDialog::shownName() const {
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit ? edit->text() : QString();
}

void CVqdFileDialog::preselectSaveFormat(int format) {
    const auto& filters = saveFilters();
    for (std::size_t i = 0; i < filters.size(); ++i) {
        if (filters[i].format != format) continue;
        selectNameFilter(nameFilters().at(static_cast<qsizetype>(i)));
        // Qt sends filterSelected for the user's choice, not for a filter selected from code, so
        // the suffix and the name are brought in line here. A format that no filter has leaves the
        // dialog as it was.
        setDefaultSuffix(filters[i].extension);
        const QString name = shownName();
        if (!name.isEmpty()) selectFile(nameAfterFilterChange(name, name, filters[i].extension));
        return;
    }
}

int CVqdFileDialog::chosenSaveFormat() const {
    const QStringList files = selectedFiles();
    // The position is -1 when the selected filter is not in the list.
    const int filter = static_cast<int>(nameFilters().indexOf(selectedNameFilter()));
    return saveFormatForName(files.isEmpty() ? QString() : files.front(), filter);
}

void CVqdFileDialog::filterChanged(const QString& filter) {
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit == nullptr || edit->text().isEmpty()) return;
    // The first pattern decides: for "*.vqd;*.vq4" the extension is taken from "*.vqd". A filter
    // that yields no extension leaves the name alone.
    const QString extension = finalExtension(patternsOf(filter).section(u';', 0, 0));
    if (extension.isEmpty()) return;
    edit->setText(nameAfterFilterChange(edit->text(), edit->text(), extension));
}

// True lets the save go on. A link that is not followed gets a message with no choice, and a
// target that does not exist yet needs no question, as nothing is replaced.
bool CVqdFileDialog::saveThroughLinkAgreed(const QString& chosen, VqdErrTag code, const QString& target,
                                          const QString& link, const QString& leadsTo) {
    if (code == kErrLinkNotFollowed) {
        QMessageBox::warning(this, windowTitle(), shell_texts::kLinkNotFollowed.arg(link, leadsTo));
        return false;
    }
    const QFileInfo replaced(target);
    if (!replaced.exists()) return true;
    // The name itself a link, or a name in a folder that a link leads to.
    const QString& question = QFileInfo(chosen).isSymLink() ? shell_texts::kReplaceLinkedFile
                                                            : shell_texts::kReplaceThroughLinkedFolder;
    // No is the default button, so pressing Enter does not replace the file.
    return QMessageBox::warning(this, windowTitle(),
                                question.arg(QFileInfo(chosen).fileName(), replaced.canonicalFilePath()),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void CVqdFileDialog::accept() {
    const QStringList chosen = selectedFiles();
    // A folder is left to the base class, which enters it instead of saving.
    if (save_ && chosen.size() == 1 && !QFileInfo(chosen.front()).isDir()) {
        std::u16string target;
        std::u16string link;
        std::u16string leadsTo;
        const VqdErrTag code = saveTargetOf(chosen.front().toStdU16String(), &target, &link, &leadsTo);
        // A link among the parts of the name, the last or a folder, leads the
        // save to another file: the question names that file.
        if (code == kErrLinkNotFollowed || (code == 0 && QString::fromStdU16String(target) != chosen.front())) {
            if (!saveThroughLinkAgreed(chosen.front(), code, QString::fromStdU16String(target),
                                       QString::fromStdU16String(link), QString::fromStdU16String(leadsTo)))
                return;
            // Any question about replacing was put above, naming the real file, so Qt's own is
            // switched off for this one call. It is switched on again because the dialog can stay
            // open or be used again.
            setOption(QFileDialog::DontConfirmOverwrite, true);
            QFileDialog::accept();
            setOption(QFileDialog::DontConfirmOverwrite, false);
            return;
        }
    }
    if (!save_) {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            const QString completed = completeOpenName(
                files.front(), patternsOf(selectedNameFilter()),
                [](const QString& path) { return QFileInfo(path).isFile(); });
            // The base accept() reads the name box again, so the completed name has to be put
            // there first.
            if (completed != files.front()) selectFile(completed);
        }
    }
    QFileDialog::accept();
}

}  // namespace trellion
