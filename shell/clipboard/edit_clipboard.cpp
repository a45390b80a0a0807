/*
 * Connects the program's clipboard and edit services to QClipboard. installEditClipboardServices
 * fills the service tables with the functions here and keeps the window's callbacks in the shared
 * ShellState. Copies then go through place, which adds a document file and the text forms before
 * giving the data to Qt. Pastes go through read, readClipboardPicture, textEditClipboard or
 * openClipboardDocument. Each dataChanged signal runs clipboardChanged, which condenses the
 * formats on offer into flags for the command states. Removal cuts that signal and empties the
 * tables.
 */
#include "shell/clipboard/edit_clipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <cerrno>
#include <memory>

#include <signal.h>

#include "actions/pictures/images/picture_creation.h"
#include "commands/commands_state.h"
#include "commands/edit/clipboard_state.h"
#include "commands/edit/edit_services.h"
#include "core/alerts/alerts.h"
#include "core/encodings/text_encoding.h"
#include "document/clipboard/clipboard_formats.h"
#include "document/clipboard/clipboard_platform.h"
#include "document/clipboard/script_clip_data.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "shell/clipboard/clipboard_text.h"
#include "shell/view/mfs_edit_widget.h"
#include "shell/clipboard/picture_intake.h"
#include "shell/app/shell_state.h"

namespace trellion {

namespace {

QClipboard* clipboard() {
    // QGuiApplication::clipboard() needs an application object, so callers get null without one
    // and must test for it.
    return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

bool isDocumentFile(const QString& path) {
    return path.endsWith(QLatin1String(".vqd"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".vq4"), Qt::CaseInsensitive);
}

// The program's document files a file manager's copy names.
QStringList documentFilesOf(const QMimeData& data) {
    QStringList files;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile() && isDocumentFile(url.toLocalFile())) files.append(url.toLocalFile());
    }
    return files;
}

// Each running copy of the program keeps its copied documents in a folder of
// its own: two of them copying an "Untitled 1" must not write one file. The
// folders of copies that have ended go.
QString copiedDocumentFolder() {
    const QString clipboards =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/clipboard");
    const qint64 self = QCoreApplication::applicationPid();
    for (const QFileInfo& entry : QDir(clipboards).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.fileName().toLongLong(&number);
        if (!number || pid == self) continue;
        // Signal 0 delivers nothing and only asks whether the process exists. ESRCH means it does
        // not; a failure such as EPERM means it runs under another user, so its folder stays. A
        // folder named "4711" goes once no process 4711 exists, while one named "notes" is skipped
        // above as not being a number.
        if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH) {
            QDir(entry.filePath()).removeRecursively();
        }
    }
    const QString folder = clipboards + QLatin1Char('/') + QString::number(self);
    // Only the latest copy is on the clipboard.
    QDir(folder).removeRecursively();
    return QDir().mkpath(folder) ? folder : QString();
}

// The copied document as a file of the user's cache, named after the
// document, so that a file manager's Paste makes a copy of it.
QString writeCopiedDocument(const QByteArray& bytes) {
    QString name = shellState().frontDocumentTitle ? shellState().frontDocumentTitle() : QString();
    // Both extensions are four characters long, so one chop fits either: "Plan.vq4" becomes "Plan"
    // and is later written as "Plan.vqd".
    if (isDocumentFile(name)) name.chop(4);
    // The title becomes a single file name, so it must hold no separator and must not start with a
    // dot, which would hide the file. The order matters little to the result: "../a" becomes
    // ".._a", then "_._a".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (name.startsWith(QLatin1Char('.'))) name[0] = QLatin1Char('_');
    // A title that is empty, or is nothing but an extension, ends here. This comes before
    // copiedDocumentFolder, which deletes the file of the previous copy as a side effect.
    if (name.isEmpty()) return {};
    const QString folder = copiedDocumentFolder();
    if (folder.isEmpty()) return {};
    QSaveFile file(folder + QLatin1Char('/') + name + QStringLiteral(".vqd"));
    // QSaveFile puts the file under its final name only at commit, so a short write or a full disk
    // leaves no partial document for a file manager to paste.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return {};
    }
    return file.fileName();
}

// Beside the document's bytes, the file file managers paste.
void offerDocumentFile(QMimeData& data) {
    // Data without document bytes is left as it is. If the file cannot be written, the bytes still
    // go to the clipboard without a file beside them.
    if (!data.hasFormat(kDocumentMimeType)) return;
    const QString path = writeCopiedDocument(data.data(kDocumentMimeType));
    if (path.isEmpty()) return;
    const QUrl url = QUrl::fromLocalFile(path);
    data.setUrls({url});
    // GNOME-style file managers read this format: the first line names the action, copy or cut,
    // and the file addresses follow one to a line.
    data.setData(QStringLiteral("x-special/gnome-copied-files"),
                 QByteArray("copy\n") + url.toEncoded());
}

bool openClipboardDocument() {
    QClipboard* board = clipboard();
    const QMimeData* data = board != nullptr ? board->mimeData() : nullptr;
    if (data == nullptr) return false;
    const ShellState& shell = shellState();
    const QStringList files = documentFilesOf(*data);
    // The bytes win over the file list. A copy made by offerDocumentFile carries both, and going
    // on to the files would open the same document a second time.
    if (data->hasFormat(kDocumentMimeType)) {
        // Under the name it was copied with, without its file.
        const QString title = files.isEmpty() ? QString() : QFileInfo(files.front()).fileName();
        return shell.openDocumentBytes && shell.openDocumentBytes(data->data(kDocumentMimeType), title);
    }
    bool opened = false;
    for (const QString& file : files) {
        // The call stands to the left of ||, so each file is tried even after an earlier one has
        // opened. With the operands swapped, the first success would skip the rest.
        opened = (shell.openDocumentFile && shell.openDocumentFile(file)) || opened;
    }
    return opened;
}

// Owns the data until setMimeData takes it over; on a false return the unique_ptr destroys it. A
// null text means no text forms are added. Text that cannot be decoded adds none either, yet the
// other formats are still placed.
bool place(std::unique_ptr<QMimeData> data, const std::string* text) {
    QClipboard* board = clipboard();
    if (board == nullptr || data == nullptr) {
        return false;
    }
    offerDocumentFile(*data);
    if (text != nullptr) {
        copyTextToClipboard(*data, {.utf8 = *text, .alternativeUtf8 = std::nullopt});
    }
    // Under X11 the clipboard may answer with the selection owner's proxy
    // rather than the data just placed, so reading it back proves nothing:
    // a clipboard that is there takes the data.
    board->setMimeData(data.release());
    return true;
}

// An absent format gives nullopt, while a format that is there but holds no bytes gives an empty
// array, so callers can tell the two apart.
std::optional<QByteArray> read(const char* format) {
    QClipboard* board = clipboard();
    const QMimeData* data = board != nullptr ? board->mimeData() : nullptr;
    if (data == nullptr || !data->hasFormat(format)) {
        return std::nullopt;
    }
    return data->data(format);
}

bool textEditClipboard(int operation) {
    MfsEditSession* editor = inPlaceEdit().editor;
    if (!isTextEditActive() || editor == nullptr) {
        return false;
    }
    if (operation == text_edit_clip::Paste) {
        return pasteClipboardIntoMfsEdit(editor);
    }
    MfsClipTexts texts;
    // Any operation other than Paste and Cut is handled as a copy. If the selection yields
    // nothing, the texts are not put on the clipboard and its contents stay.
    const int taken = operation == text_edit_clip::Cut ? cutMfsSelection(&texts, editor)
                                                       : copyMfsSelection(&texts, editor);
    return taken != 0 && putMfsTextsOnClipboard(&texts);
}

// Paste takes the first image of the clipboard's intake (files, the PNG of
// a copied picture, PNG bytes, then any image Qt reads), with the genus its
// marker names.
bool readClipboardPicture(PictureImageSource* out) {
    // pasteFromOleClipboard uses the clipboard pointer without testing it, so this check has to
    // come first.
    if (clipboard() == nullptr) {
        return false;
    }
    PastedPicture pasted;
    if (pasteFromOleClipboard(nullptr, &pasted) != 1) {
        // A picture too large to take is said to be, not passed over.
        if (dataImageTooLarge(QGuiApplication::clipboard()->mimeData())) {
            alertError(kErrPictureTooLarge, 1);
        }
        return false;
    }
    // Kept until the next paste: the caller reads it before returning.
    static std::unique_ptr<MemoryImage> image;
    // This assignment frees the image of the previous paste. A pointer handed out through
    // out->image is therefore good only until the next successful call and must not be kept or
    // deleted by the caller.
    image = std::move(pasted.image);
    out->image = image.get();
    out->formatCode = pasted.genus;
    return true;
}

bool chooseColor(ColorRef* color) {
    QWidget* owner = shellState().colorDialogOwner ? shellState().colorDialogOwner() : nullptr;
    // ColorRef keeps red in the lowest byte, then green, then blue: 0x00FF8000 reads as red 0,
    // green 128, blue 255. The value 0xFFFFFFFF is not split into channels; the dialog then starts
    // at black. Cancelling leaves *color unchanged.
    const QColor start = *color == 0xFFFFFFFF
                             ? QColor(Qt::black)
                             : QColor(static_cast<int>(*color & 0xFF), static_cast<int>((*color >> 8) & 0xFF),
                                      static_cast<int>((*color >> 16) & 0xFF));
    const QColor chosen = QColorDialog::getColor(start, owner);
    if (!chosen.isValid()) {
        return false;
    }
    *color = static_cast<ColorRef>(chosen.red()) | (static_cast<ColorRef>(chosen.green()) << 8) |
             (static_cast<ColorRef>(chosen.blue()) << 16);
    return true;
}

void forEachOpenSketch(void (*each)(Sketch*)) {
    if (shellState().forEachOpenSketch) {
        shellState().forEachOpenSketch(each);
    }
}

void clipboardChanged() {
    QClipboard* board = clipboard();
    // Without a clipboard or data the summary is all zero, which clears the flags left from the
    // earlier contents.
    const ClipboardSummary summary = summarizeClipboard(board != nullptr ? board->mimeData() : nullptr);
    setClipboardState(summary.flags, summary.pictureCode);
}

}  // namespace

ClipboardSummary summarizeClipboard(const QMimeData* data) {
    ClipboardSummary summary;
    if (data == nullptr) {
        return summary;
    }
    const auto has = [data](const char* format) { return data->hasFormat(format); };
    // The tests are independent of each other, so one copy can set several flags.
    if (has(kScriptFormatName) || has(kOldScriptFormatName)) {
        summary.flags |= clipboard_flag::Objects;
    }
    if (data->hasText()) {
        summary.flags |= clipboard_flag::UnicodeText;
    }
    // The charset in this name follows the default encoding at the time of the call, so 8-bit text
    // placed under another code page does not set the flag.
    if (data->hasFormat(eightBitTextMimeType(textEncodingCodePage(defaultTextEncoding())))) {
        summary.flags |= clipboard_flag::AnsiText;
    }
    if (has(kMfsClipboardFormat)) {
        summary.flags |= clipboard_flag::FormattedText;
    }
    if (has(kMetafileMimeType) || has("image/x-wmf") || has(kDibMimeType) ||
        has(kPngImageFormatName) || data->hasImage()) {
        summary.flags |= clipboard_flag::Picture;
    }
    // These are the two sources openClipboardDocument can open, so the flag and the command must
    // change together.
    if (has(kDocumentMimeType) || !documentFilesOf(*data).isEmpty()) {
        summary.flags |= clipboard_flag::Document;
    }
    // The argument is a reference, so this is not the clipboardPictureKind of picture_intake.h,
    // which takes a pointer and reports no marker as 0 instead of an empty optional.
    if (const std::optional<std::uint16_t> genus = clipboardPictureKind(*data)) {
        summary.pictureCode = *genus;
    }
    return summary;
}

void installEditClipboardServices(std::function<QWidget*()> colorDialogOwner,
                                  std::function<void(void (*)(Sketch*))> forEachSketch) {
    ClipboardPlatform& platform = clipboardPlatform();
    platform.place = place;
    platform.read = read;
    EditServices& edit = editServices();
    edit.textEditClipboard = textEditClipboard;
    edit.readClipboardPicture = readClipboardPicture;
    edit.chooseColor = chooseColor;
    edit.forEachOpenSketch = forEachOpenSketch;
    edit.openClipboardDocument = openClipboardDocument;
    ShellState& shell = shellState();
    shell.colorDialogOwner = std::move(colorDialogOwner);
    shell.forEachOpenSketch = std::move(forEachSketch);
    if (QClipboard* board = clipboard()) {
        // Dropping the earlier connection keeps a second install from running clipboardChanged
        // twice for each change.
        QObject::disconnect(shell.clipboardWatch);
        shell.clipboardWatch = QObject::connect(board, &QClipboard::dataChanged, board, clipboardChanged);
    }
    // No signal comes for what is already on the clipboard, so the state is set once by hand.
    clipboardChanged();
}

// Disconnects first, so that no later change reaches clipboardChanged. It also clears the title
// and open callbacks, which the install function does not set; whoever supplies them must do so
// again after a reinstall. Both service tables are reset whole, including any entries set
// elsewhere.
void removeEditClipboardServices() {
    ShellState& shell = shellState();
    QObject::disconnect(shell.clipboardWatch);
    shell.colorDialogOwner = nullptr;
    shell.forEachOpenSketch = nullptr;
    shell.frontDocumentTitle = nullptr;
    shell.openDocumentFile = nullptr;
    shell.openDocumentBytes = nullptr;
    clipboardPlatform() = {};
    editServices() = {};
}

}  // namespace trellion
