/*
 * Creates, registers, finds and closes documents. Each way in builds a document object, loads it,
 * and hands it to add() only when the load succeeded; a failed load destroys the object and gives
 * null. Closing settles the save question first, then drops the document from the list, which
 * destroys it. The engine's name check reaches the manager through a file-level pointer that the
 * constructor sets and the destructor clears.
 */
#include "shell/documents/vqd_doc_manager.h"

#include <QFileInfo>
#include <sys/stat.h>

#include "commands/edit/blink_objects.h"
#include "document/files/document_names.h"
#include "shell/documents/file_names.h"
#include "shell/documents/vqd_app_doc.h"

namespace trellion {

namespace {

// The manager whose names the engine's name services see.
CVqdDocManager* namesOwner = nullptr;

// Compares device and inode, so one file reached through a symbolic or hard link matches under
// both paths. When either stat fails, as for a file since deleted, the answer is false.
bool sameFile(const QString& a, const QString& b) {
    struct stat first{};
    struct stat second{};
    if (::stat(nativePath(a).constData(), &first) != 0) return false;
    if (::stat(nativePath(b).constData(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

CVqdDocManager::CVqdDocManager(DocumentPrompts* prompts) : prompts_(prompts) {
    namesOwner = this;
    // The callback is handed only a name, so it finds the manager through namesOwner; with no
    // manager, any name counts as unused.
    setDocumentNameServices({.isDocumentNameUnused = [](std::u16string_view name) {
        return namesOwner == nullptr ||
               namesOwner->isDocumentNameUnused(QString::fromUtf16(name.data(), name.size()));
    }});
}

CVqdDocManager::~CVqdDocManager() {
    while (!documents_.empty()) {
        // No save question here: documents go from last to first, and each is announced while its
        // pointer is still valid.
        if (documentRemoved) documentRemoved(documents_.back().get());
        documents_.pop_back();
    }
    // A manager created later has taken the names over, and its services must then stay installed.
    if (namesOwner == this) {
        namesOwner = nullptr;
        setDocumentNameServices({});
    }
}

CVQDAppDoc* CVqdDocManager::add(std::unique_ptr<CVQDAppDoc> document) {
    documents_.push_back(std::move(document));
    CVQDAppDoc* added = documents_.back().get();
    // fileNamed is looked up when the save happens, so it may be set after the document was added.
    added->savedUnderName = [this](const QString& path) {
        if (fileNamed) fileNamed(path);
    };
    if (documentAdded) documentAdded(added);
    return added;
}

CVQDAppDoc* CVqdDocManager::newDocument() {
    auto document = std::make_unique<CVQDAppDoc>(prompts_);
    if (!document->onNewDocument(QString::fromStdU16String(makeUntitledDocumentName()))) return nullptr;
    return add(std::move(document));
}

CVQDAppDoc* CVqdDocManager::openDocumentFile(const QString& path) {
    auto document = std::make_unique<CVQDAppDoc>(prompts_);
    // Asked before add(), since a document already in the list would find itself.
    const bool openElsewhere = isFileOpenElsewhere(path);
    if (!document->readDocumentFile(path, openElsewhere)) return nullptr;
    if (document->opensAsCopy()) {
        // Only the last extension is cut: "plan.v2.vqd" gives "plan.v2".
        std::u16string name = shownName(QFileInfo(path).completeBaseName()).toStdU16String();
        makeCopyDocumentName(&name);
        // A copy read from an older format holds no change of the user's.
        document->becomeCopy(QString::fromStdU16String(name), openElsewhere);
    } else if (fileNamed) {
        fileNamed(path);
    }
    return add(std::move(document));
}

CVQDAppDoc* CVqdDocManager::openDocumentStream(StreamRef stream, const QString& name) {
    auto document = std::make_unique<CVQDAppDoc>(prompts_);
    if (!document->readDocumentStream(stream, name)) return nullptr;
    return add(std::move(document));
}

CVQDAppDoc* CVqdDocManager::openDocumentBytes(const QByteArray& bytes, const QString& name) {
    auto document = std::make_unique<CVQDAppDoc>(prompts_);
    if (!document->readDocumentBytes(bytes, name)) return nullptr;
    return add(std::move(document));
}

bool CVqdDocManager::closeDocument(CVQDAppDoc* document) {
    // A blink still running finishes (its hide done) before the document is
    // asked about its changes and goes, whichever way it is closed.
    finishBlink();
    if (!document->saveModified()) return false;
    for (auto it = documents_.begin(); it != documents_.end(); ++it) {
        if (it->get() != document) continue;
        if (documentRemoved) documentRemoved(document);
        // Erasing destroys the document, so the caller's pointer is dead once this returns true.
        documents_.erase(it);
        break;
    }
    return true;
}

bool CVqdDocManager::closeAllDocuments() {
    // Stops at the first document the user keeps; those closed before it stay closed.
    while (!documents_.empty())
        if (!closeDocument(documents_.back().get())) return false;
    return true;
}

bool CVqdDocManager::isDocumentNameUnused(const QString& name) const {
    for (const auto& document : documents_) {
        if (document->title().compare(name, Qt::CaseInsensitive) == 0) return false;
        if (document->pathName().compare(name, Qt::CaseInsensitive) == 0) return false;
    }
    return true;
}

bool CVqdDocManager::isFileOpenElsewhere(const QString& path) const {
    for (const auto& document : documents_) {
        const QString other = document->pathName();
        // A document without a path is skipped, so an empty `path` cannot match it.
        if (other.isEmpty()) continue;
        if (other.compare(path, Qt::CaseInsensitive) == 0 || sameFile(other, path)) return true;
    }
    return false;
}

}  // namespace trellion
