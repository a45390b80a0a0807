// The open documents: new and opened documents, the copy rule for a file
// that is open already, closing with the save prompt, the names in use, and
// the File Open and Save dialogs' folder memory.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/streams/stream.h"

namespace trellion {

class CVQDAppDoc;
class DocumentPrompts;

class CVqdDocManager {
  public:
    explicit CVqdDocManager(DocumentPrompts* prompts);
    ~CVqdDocManager();
    CVqdDocManager(const CVqdDocManager&) = delete;
    CVqdDocManager& operator=(const CVqdDocManager&) = delete;

    CVQDAppDoc* newDocument();
    // Opens the file; a file open already opens again as a modified copy
    // named "<name> copy". Null when the open failed.
    CVQDAppDoc* openDocumentFile(const QString& path);
    // A downloaded document under `name`; null when the read failed.
    CVQDAppDoc* openDocumentStream(StreamRef stream, const QString& name);
    // A pasted document under `name`; null when the read failed.
    CVQDAppDoc* openDocumentBytes(const QByteArray& bytes, const QString& name);
    // Asks to save changes; false when the user kept the document.
    bool closeDocument(CVQDAppDoc* document);
    bool closeAllDocuments();

    const std::vector<std::unique_ptr<CVQDAppDoc>>& documents() const { return documents_; }
    // No open document has this title or path (compared without case).
    bool isDocumentNameUnused(const QString& name) const;
    // Another open document holds this file (by path without case, or the same file).
    bool isFileOpenElsewhere(const QString& path) const;

    // The Open and Save dialogs start in the folder of the last one.
    QString lastUsedFolder;
    // Told when a document is opened from its file or saved under a new
    // name (not for one opened as a copy): the recent files.
    std::function<void(const QString& path)> fileNamed;
    // Told after a document is added and before it goes.
    std::function<void(CVQDAppDoc*)> documentAdded;
    std::function<void(CVQDAppDoc*)> documentRemoved;

  private:
    CVQDAppDoc* add(std::unique_ptr<CVQDAppDoc> document);

    DocumentPrompts* prompts_;
    std::vector<std::unique_ptr<CVQDAppDoc>> documents_;
};

}  // namespace trellion
