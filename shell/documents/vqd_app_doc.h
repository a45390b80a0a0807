// One open document of the program: it owns the engine's document record,
// reads it from a file, saves it through a temporary file beside the target,
// asks to save changes, and names itself. A failed save keeps the document
// modified and its name as they were, and the user's file is never removed.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/result_codes.h"
#include "core/streams/save_target.h"
#include "core/streams/stream.h"
#include "shell/documents/document_view.h"

namespace trellion {

class DocumentPrompts;
struct DocumentRecord;
struct Sketch;

// Saves the record at the path in the format, checking and learning its
// stamps; the engine's saveDocumentToPath.
using DocumentWriter = VqdErrTag (*)(DocumentRecord* record, std::u16string_view path, int format,
                                     SaveStamps* stamps);

// The formats of the next save.
inline constexpr int kSaveCompatibility = 1;
inline constexpr int kSaveDocument = 2;
inline constexpr int kSaveWebPage = 3;
inline constexpr int kSavePicture = 4;

class CVQDAppDoc {
  public:
    explicit CVQDAppDoc(DocumentPrompts* prompts);
    ~CVQDAppDoc();
    CVQDAppDoc(const CVQDAppDoc&) = delete;
    CVQDAppDoc& operator=(const CVQDAppDoc&) = delete;

    // A new record with one empty page, not modified.
    bool onNewDocument(const QString& title);
    // Reads the file; `openElsewhere` says another window holds it already,
    // which opens this one as a copy. False when the open failed.
    bool readDocumentFile(const QString& path, bool openElsewhere);
    // A downloaded document: read from the stream, titled `name`, bound to
    // no file.
    bool readDocumentStream(StreamRef stream, const QString& name);
    // A pasted document: the bytes Copy carries, read the same way.
    bool readDocumentBytes(const QByteArray& bytes, const QString& name);
    // Writes the file in the save format; false unless it was written. A
    // path that leads through a link another user planted in a shared folder
    // is refused with a message that names the link.
    bool onSaveDocument(const QString& path, SaveStamps* stamps = nullptr);
    // Save (`replace`: the document takes the new name) or Save Copy As; an
    // empty path asks for one.
    bool doSave(const QString& path, bool replace);
    // Save As with the web page's format for this one save.
    bool doSaveAsWebPage();
    // The Save command: the document's own file when it has one. A file that
    // another program changed since it was read or saved here is only
    // written over when the user says so, asked before writing and again
    // when another save comes between; a document whose file or folder
    // is locked, or that is named through a link that is not followed, says
    // so before it asks where to save.
    bool doFileSave();
    // Asks to save changes before closing; false keeps the document open.
    bool saveModified();
    // A document opened as a copy: it has only the copy's name (a Save asks
    // where to write). A copy of a file open elsewhere counts as modified;
    // a copy of an older document only once the user changes it.
    void becomeCopy(const QString& name, bool modified);

    DocumentViews& views() { return views_; }
    DocumentRecord* record() const { return record_; }
    Sketch* sketch() const;
    QString pathName() const { return pathName_; }
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    bool boundToFile() const { return boundToFile_; }
    // The web address a downloaded document came from: its links may not
    // reach local files. None for a document read from a file or new; a save
    // keeps it, since the links are still the ones that came with it.
    const std::optional<std::u16string>& origin() const { return origin_; }
    void setOrigin(const std::u16string& origin) { origin_ = origin; }
    bool opensAsCopy() const { return opensAsCopy_; }
    bool isModified() const;
    void setModified(bool modified);
    bool isPreviousVersion() const { return previousVersion_; }
    int saveFormat() const { return saveFormat_; }
    void setSaveFormat(int format) { saveFormat_ = format; }
    // The code of the last open or save (0: none).
    VqdErrTag lastCode() const { return lastCode_; }
    // Test seam.
    void setWriter(DocumentWriter writer) { writer_ = writer; }
    // Told when a save gives the document a new file of its own.
    std::function<void(const QString& path)> savedUnderName;

  private:
    // Reports the read's code and message; false when the read failed.
    // `path`: the file read, which a refusal names; empty for a stream.
    bool settleRead(VqdErrTag code, const QString& message, const QString& path = {});
    // A read bound to no file: a document without a page is refused, and a
    // kept one is titled `name`.
    bool settleUnboundRead(VqdErrTag code, const std::u16string& message, const QString& name);
    // The applet page: written, reported, and offered for viewing.
    bool saveWebPage(const QString& path);
    void setPathName(const QString& path);
    void freeRecord();
    // Save or Save As; `expected` as SaveStamps takes it.
    bool saveUnder(const QString& path, bool replace, std::optional<FileStamp> expected);
    // The question before a Save over a file another program changed; it
    // names the file a save replaces when the name now leads to another.
    int askSaveOverChangedFile();
    // Whether a save to the path would go through a link that is not
    // followed; the user is told so.
    bool refusedLink(const QString& path);
    // A document file that does not open: offers the newest whole copy an
    // interrupted save left beside it, and takes it as the document's
    // contents when the user says so.
    bool openSavedCopy(const QString& path);
    // Notes how the document's file looks now, as read or saved here.
    void noteFileStamp(std::optional<FileStamp> written = std::nullopt);
    // Whether the file, its size, modification or change time is not what was noted.
    bool fileChangedElsewhere() const;

    DocumentPrompts* prompts_;
    DocumentRecord* record_ = nullptr;
    QString pathName_;
    QString title_;
    std::optional<std::u16string> origin_;
    bool boundToFile_ = false;
    bool opensAsCopy_ = false;
    bool previousVersion_ = false;
    int saveFormat_ = kSaveDocument;
    VqdErrTag lastCode_ = 0;
    // How the document's file stood when it was last read or saved here;
    // none without a file.
    std::optional<FileStamp> fileStamp_;
    DocumentWriter writer_;
    DocumentViews views_;
};

// The shell document of the front sketch's document, or null.
CVQDAppDoc* frontAppDocument();

}  // namespace trellion
