#include "shell/documents/vqd_app_doc.h"

#include "core/result_codes.h"
#include "document/printing/picture_export.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "commands/tools/listed_tools.h"
#include "core/alerts/alert_presenter.h"
#include "core/alerts/alerts.h"
#include "core/alerts/status_prompt.h"
#include "core/streams/stream.h"
#include "core/streams/stream_digest.h"
#include "core/streams/stream_files.h"
#include "document/applet/applet_page.h"
#include "document/applet/applet_page_file.h"
#include "document/applet/construction_line.h"
#include "document/files/document_file.h"
#include "document/files/embedding_stream.h"
#include "document/open_document/document_record.h"
#include "document/printing/picture_export.h"
#include "interact/tools/current_script_tool.h"
#include "model/sketch/current_sketch.h"
#include "shell/documents/document_paths.h"
#include "shell/documents/document_prompts.h"
#include "shell/documents/document_url.h"
#include "shell/documents/file_names.h"
#include "shell/documents/open_failure.h"
#include "shell/documents/shell_texts.h"

namespace trellion {

namespace {

// The file's status, reached by the system's bytes of its name.
std::optional<struct stat> statusOf(const QString& path) {
    struct stat info{};
    if (::stat(nativePath(path).constData(), &info) != 0) return std::nullopt;
    return info;
}

// Writable for this user and not marked read-only (the marks count for
// every user, so a read-only file stays read-only for the superuser too).
bool isWritableFile(const QString& path) {
    const QByteArray native = nativePath(path);
    struct stat info{};
    if (::stat(native.constData(), &info) != 0) return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(native.constData(), W_OK) == 0;
}

// Whether the disk that holds the file (or folder) is mounted read-only.
bool onReadOnlyDisk(const QString& path) {
    struct statvfs disk{};
    return ::statvfs(nativePath(path).constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0;
}

// Why a save is refused the file, or 0: the disk it is on mounted read-only,
// or the file itself or the folder it lies in marked read-only (a link
// followed to the file it leads to, since the save makes its temporary file
// in that folder and renames it there). A folder that is gone is no lock:
// the save names that cause itself.
VqdErrTag saveRefusal(const QString& path) {
    QString file = path;
    if (char* real = ::realpath(nativePath(path).constData(), nullptr)) {
        file = pathFromNative(QByteArray(real));
        std::free(real);
    }
    const QString folder = QFileInfo(file).absolutePath();
    const std::optional<struct stat> status = statusOf(folder);
    const bool fileThere = statusOf(file).has_value();
    const bool folderThere = status && S_ISDIR(status->st_mode);
    // A disk mounted read-only is told as such: no unlocking makes it writable.
    if ((fileThere || folderThere) && onReadOnlyDisk(fileThere ? file : folder)) return kErrReadOnlyDisk;
    if (fileThere && !isWritableFile(file)) return kErrAccessDenied;
    return folderThere && !isWritableFile(folder) ? kErrAccessDenied : 0;
}

}  // namespace

CVQDAppDoc::CVQDAppDoc(DocumentPrompts* prompts) : prompts_(prompts), writer_(saveDocumentToPath) {}

CVQDAppDoc::~CVQDAppDoc() {
    freeRecord();
}

void CVQDAppDoc::freeRecord() {
    if (record_ == nullptr) return;
    if (frontDocument() == record_) dropFrontSketch();
    // The prompt may tell of this document's sketch even when closing its
    // window already brought another window to the front.
    clearStatusPrompt(1);
    if (currentDocument() == record_) setCurrentSketch(nullptr);
    // The Custom Tool button must not keep naming a tool of this document.
    releaseCurrentToolEntry(&record_->tools);
    // Nor the Script View show a tool this document frees.
    if (scriptToolState().currentToolDocument == record_) setCurrentTool(nullptr, nullptr);
    freeDocument(record_);
    record_ = nullptr;
}

CVQDAppDoc* frontAppDocument() {
    DocumentRecord* front = frontDocument();
    return front != nullptr ? static_cast<CVQDAppDoc*>(front->owner) : nullptr;
}

Sketch* CVQDAppDoc::sketch() const {
    return record_ ? record_->currentPage : nullptr;
}

bool CVQDAppDoc::isModified() const {
    return record_ != nullptr && isDocumentModified(record_);
}

void CVQDAppDoc::setModified(bool modified) {
    if (record_) setDocumentModified(record_, modified);
}

void CVQDAppDoc::setPathName(const QString& path) {
    pathName_ = path;
    title_ = shownName(QFileInfo(path).fileName());
    if (views_.titleChanged) views_.titleChanged();
}

bool CVQDAppDoc::onNewDocument(const QString& title) {
    freeRecord();
    if (newDocument(&record_, this) != 0) return false;
    Sketch* page = nullptr;
    if (addNewPage(record_, &page, this, false) != 0 || page == nullptr) {
        freeRecord();
        return false;
    }
    record_->currentPage = page;
    title_ = title;
    return true;
}

bool CVQDAppDoc::readDocumentFile(const QString& path, bool openElsewhere) {
    freeRecord();
    std::u16string message;
    bool asCopy = false;
    StreamRef stream = 0;
    // A file that cannot be opened is told by its name and the cause, not by
    // its extension: only a document that was read can be no document.
    if (const VqdErrTag opened = openReadFileStream(path.toStdU16String(), &stream); opened != 0) {
        lastCode_ = opened;
        prompts_->showMessage(openFailureMessage(path, opened));
        return false;
    }
    VqdErrTag code = openDocumentFromStream(&message, &record_, stream, &asCopy, this, false);
    // How the file stood as it was read, from the bytes read.
    const std::optional<FileStamp> read = fileStampOfReadStream(stream);
    closeFileStream(nullptr, stream);
    previousVersion_ = isPreviousVersionPath(path);
    opensAsCopy_ = asCopy;
    if (!opensAsCopy_ && openElsewhere) {
        opensAsCopy_ = true;
        if (code < kResultAlreadyOpen) code = kResultAlreadyOpen;
    }
    const bool fromCopy = code >= 20 && code != kResultCancelled && openSavedCopy(path);
    if (fromCopy) {
        code = 0;
        message.clear();
        opensAsCopy_ = openElsewhere;
        boundToFile_ = !opensAsCopy_ && isWritableFile(path);
    } else if (code >= 20) {
        code = refineOpenFailure(code, path);
    } else if (record_ == nullptr || record_->currentPage == nullptr) {
        code = kResultNoSketches;
        freeRecord();
    } else {
        boundToFile_ = !opensAsCopy_ && isWritableFile(path);
    }
    if (!settleRead(code, QString::fromStdU16String(message), path)) return false;
    setPathName(path);
    noteFileStamp(read);
    // What the file holds is not the copy: a Save puts the copy back.
    if (fromCopy) setModified(true);
    return true;
}

bool CVQDAppDoc::openSavedCopy(const QString& path) {
    for (const SavedCopy& copy : savedCopiesOf(path.toStdU16String())) {
        StreamRef stream = 0;
        if (openReadFileStream(copy.path, &stream) != 0) continue;
        std::u16string message;
        bool asCopy = false;
        DocumentRecord* read = nullptr;
        const VqdErrTag code = openDocumentFromStream(&message, &read, stream, &asCopy, this, false);
        closeFileStream(nullptr, stream);
        // Only a copy that reads without a word is whole.
        if (code != 0 || read == nullptr || read->currentPage == nullptr) {
            if (read != nullptr) freeDocument(read);
            continue;
        }
        const QDateTime saved = QDateTime::fromSecsSinceEpoch(copy.modifiedSeconds);
        // Hours and minutes, with the day when it was not today.
        const QString time = saved.time().toString(QStringLiteral("HH:mm"));
        const QString savedAt = saved.date() == QDate::currentDate()
                                    ? time
                                    : QLocale().toString(saved.date(), QLocale::ShortFormat) + u' ' + time;
        if (!prompts_->askOpenSavedCopy(shownName(QFileInfo(path).fileName()), savedAt)) {
            freeDocument(read);
            return false;
        }
        freeRecord();
        record_ = read;
        return true;
    }
    return false;
}

void CVQDAppDoc::noteFileStamp(std::optional<FileStamp> written) {
    fileStamp_.reset();
    if (pathName_.isEmpty()) return;
    // What the save itself wrote: a save that came right after it is not ours.
    fileStamp_ = written ? written : fileStampOf(pathName_.toStdU16String());
}

bool CVQDAppDoc::fileChangedElsewhere() const {
    if (!fileStamp_ || pathName_.isEmpty()) return false;
    // A file that is gone has nothing left to lose; the save makes it anew.
    return fileChangedSince(pathName_.toStdU16String(), *fileStamp_);
}

bool CVQDAppDoc::readDocumentStream(StreamRef stream, const QString& name) {
    freeRecord();
    std::u16string message;
    bool asCopy = false;
    const VqdErrTag code = openDocumentFromStream(&message, &record_, stream, &asCopy, this, false);
    opensAsCopy_ = asCopy;
    return settleUnboundRead(code, message, name);
}

bool CVQDAppDoc::readDocumentBytes(const QByteArray& bytes, const QString& name) {
    freeRecord();
    std::u16string message;
    bool asCopy = false;
    const VqdErrTag code = readEmbeddingStream(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                               static_cast<std::size_t>(bytes.size()), &record_, &message, this,
                                               &asCopy);
    opensAsCopy_ = asCopy;
    return settleUnboundRead(code, message, name);
}

bool CVQDAppDoc::settleUnboundRead(VqdErrTag code, const std::u16string& message, const QString& name) {
    previousVersion_ = false;
    if (code < 20 && (record_ == nullptr || record_->currentPage == nullptr)) {
        code = kResultNoSketches;
        freeRecord();
    }
    if (!settleRead(code, QString::fromStdU16String(message))) return false;
    title_ = name;
    return true;
}

bool CVQDAppDoc::settleRead(VqdErrTag code, const QString& text, const QString& path) {
    lastCode_ = code;
    if (code != 0) {
        // A file that was read and refused is told by its name, as a file that
        // could not be opened is, in the same box on every road.
        if (code >= 20 && code != kResultCancelled && text.isEmpty() && !path.isEmpty())
            prompts_->showMessage(readFailureMessage(path, code));
        else if (code == kErrFileNotFound && text.isEmpty())
            prompts_->showMessage(shell_texts::kFailedToOpen);
        else if (text.isEmpty() && !path.isEmpty())
            // A file opened as a copy is named too: of several files opened
            // together the notice says which one became a copy.
            alertErrorAbout(code, namedFile(path).toStdU16String(), 0);
        else if (text.isEmpty())
            alertError(code, 0);
        if (code >= 20) {
            if (!text.isEmpty()) prompts_->showMessage(text);
            freeRecord();
            return false;
        }
    }
    setModified(false);
    if (!text.isEmpty()) prompts_->showMessage(text);
    return true;
}

bool CVQDAppDoc::refusedLink(const QString& path) {
    std::u16string target;
    std::u16string link;
    std::u16string leadsTo;
    if (saveTargetOf(path.toStdU16String(), &target, &link, &leadsTo) != kErrLinkNotFollowed) return false;
    lastCode_ = kErrLinkNotFollowed;
    prompts_->showMessage(
        shell_texts::kLinkNotFollowed.arg(QString::fromStdU16String(link), QString::fromStdU16String(leadsTo)));
    return true;
}

bool CVQDAppDoc::onSaveDocument(const QString& path, SaveStamps* stamps) {
    if (record_ == nullptr) return false;
    if (refusedLink(path)) return false;
    VqdErrTag code = 0;
    if (saveFormat_ == kSaveWebPage) return saveWebPage(path);
    if (saveFormat_ == kSavePicture) {
        // The current page as a metafile picture; the document stays unsaved.
        CurrentSketchScope scope(sketch());
        lastCode_ = saveSketchPicture(path);
        if (lastCode_ != 0) alertError(lastCode_, 1);
        return lastCode_ == 0;
    }
    code = writer_(record_, path.toStdU16String(), saveFormat_, stamps);
    lastCode_ = code;
    // Another save came between: the caller asks what to do.
    if (code == kResultCancelled || code == kErrChangedMeanwhile) return false;
    // The link was planted between the check above and the write.
    if (code == kErrLinkNotFollowed && refusedLink(path)) return false;
    if (code != 0) alertError(code, 1);
    if (code >= 20) return false;
    if (code == 0) setModified(false);
    return true;
}

bool CVQDAppDoc::saveWebPage(const QString& path) {
    const VqdErrTag code = saveAppletPageToPath(record_, path.toStdU16String());
    lastCode_ = code;
    if (code == kResultCancelled) return false;
    if (code == kResultAppletWritten || code == kResultAppletLeftOut) {
        if (confirmError(0, code, 1) == 1) {
            if (const std::int32_t opened = previewSavedPage(path); opened != 0) alertError(opened, 1);
        }
    } else if (code != 0) {
        alertError(code, 1);
    }
    // The document itself was not saved: it stays modified.
    return !isErrorCode(code);
}

bool CVQDAppDoc::doSaveAsWebPage() {
    const int previous = saveFormat_;
    saveFormat_ = kSaveWebPage;
    const bool saved = doSave({}, true);
    saveFormat_ = previous;
    return saved;
}

bool CVQDAppDoc::doSave(const QString& path, bool replace) {
    return saveUnder(path, replace, std::nullopt);
}

bool CVQDAppDoc::saveUnder(const QString& path, bool replace, std::optional<FileStamp> expected) {
    QString name = path;
    bool saved = false;
    if (name.isEmpty()) {
        name = pathName_;
        if (name.isEmpty() && replace) name = defaultSaveName(title_);
        int format = saveFormat_;
        if (!prompts_->askSaveName(replace ? shell_texts::kSaveAsTitle : shell_texts::kSaveCopyAsTitle,
                                   &name, &format)) {
            saveFormat_ = kSaveDocument;
            return false;
        }
        saveFormat_ = format;
    }
    // A failed save leaves the named file as it was: the writer removed its
    // own temporary file, and the user's file is never touched here.
    SaveStamps stamps{expected, std::nullopt};
    saved = onSaveDocument(name, &stamps);
    if (saved && replace && saveFormat_ == kSaveDocument) {
        setPathName(name);
        noteFileStamp(stamps.written);
        boundToFile_ = true;
        previousVersion_ = false;
        if (savedUnderName) savedUnderName(name);
    }
    saveFormat_ = kSaveDocument;
    return saved;
}

int CVQDAppDoc::askSaveOverChangedFile() {
    QString name = title_;
    if (name.isEmpty()) name = shell_texts::kUntitled;
    // The file the save would really replace, when a link now leads the
    // document's name to another.
    std::u16string target;
    std::u16string link;
    std::u16string leadsTo;
    QString writes;
    if (saveTargetOf(pathName_.toStdU16String(), &target, &link, &leadsTo) == 0 &&
        QString::fromStdU16String(target) != pathName_)
        writes = QDir::cleanPath(QString::fromStdU16String(target));
    return prompts_->askSaveOverChangedFile(name, writes);
}

bool CVQDAppDoc::doFileSave() {
    const bool ownFile = !pathName_.isEmpty() && !previousVersion_;
    // Told before asking for another place, as a lock is.
    if (ownFile && refusedLink(pathName_)) return doSave({}, true);
    if (const VqdErrTag refused = ownFile ? saveRefusal(pathName_) : 0; refused != 0) {
        // Say why the document's own file is not written before asking for
        // another place.
        alertError(refused, 1);
        return doSave({}, true);
    }
    if (!boundToFile_ || pathName_.isEmpty() || previousVersion_) return doSave({}, true);
    std::optional<FileStamp> expected = fileStamp_;
    if (fileChangedElsewhere()) {
        const int answer = askSaveOverChangedFile();
        if (answer == kSaveElsewhere) return doSave({}, true);
        if (answer != kSaveAnyway) return false;
        expected.reset();
    }
    // Checked again as the file is replaced: another program's save may have
    // come between the question and this one's end.
    const bool saved = saveUnder(pathName_, true, expected);
    if (saved || lastCode_ != kErrChangedMeanwhile) return saved;
    const int answer = askSaveOverChangedFile();
    if (answer == kSaveElsewhere) return doSave({}, true);
    if (answer != kSaveAnyway) return false;
    return doSave(pathName_, true);
}

void CVQDAppDoc::becomeCopy(const QString& name, bool modified) {
    pathName_.clear();
    fileStamp_.reset();
    title_ = name;
    boundToFile_ = false;
    setModified(modified);
}

bool CVQDAppDoc::saveModified() {
    if (!isModified()) return true;
    // The document as its window names it, not the folders it sits in.
    QString name = title_;
    if (name.isEmpty()) name = shell_texts::kUntitled;
    const int answer = prompts_->askSaveChanges(name);
    if (answer == kAlertButtonCancel) return false;
    if (answer == kAlertButtonYes) return doFileSave();
    return true;
}

}  // namespace trellion
