// The document file: the signature "VQD4", the header record 900, the
// entries (an entry header 902, the entry's records, an end of entry 903)
// and the end record 901. Every entry header tells a reader of another
// version what to do with an entry it cannot read and what to say, so
// versions read each other's documents with announced losses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/result_codes.h"
#include "core/streams/save_target.h"
#include "core/streams/stream.h"
#include "document/records/stream_format_info.h"

namespace trellion {

struct DocumentRecord;

inline constexpr std::uint32_t kDocumentHeaderTag = 900;
inline constexpr std::uint32_t kDocumentEndTag = 901;
inline constexpr std::uint32_t kEntryHeaderTag = 902;
inline constexpr std::uint32_t kEntryEndTag = 903;
inline constexpr std::uint32_t kMenusDataTag = 1004;
inline constexpr std::uint32_t kMenusEndTag = 1005;
inline constexpr std::uint32_t kSupplementaryBeginTag = 1006;
inline constexpr std::uint32_t kSupplementaryEndTag = 1007;
inline constexpr std::uint32_t kPictureDataTag = 1300;
inline constexpr std::uint32_t kDocumentHeaderBytes = 28;

// Save formats: 2 the current document, 1 the previous major version's,
// 0 an older layout that always warns with 8.
inline constexpr int kSaveFormatOlder = 0;
inline constexpr int kSaveFormatPrevious = 1;
inline constexpr int kSaveFormatCurrent = 2;

// What a reader does with an entry it cannot read as it is.
enum EntryAction : std::int32_t {
    kReadEntry = 0,
    kRefuseDocument = 1,
    kReadAsCopy = 2,
    kSkipAsCopy = 3,
    kReadWithMessage = 4,
    kReadQuietly = 5,
};

struct EntryHeader {
    std::int32_t kind = 0;
    std::int32_t writerVersion = 0;
    std::int32_t minimumReaderVersion = 0;
    std::int32_t unknownKindAction = 0;
    std::int32_t tooOldAction = 0;
    std::int32_t olderReaderAction = 0;
    // For the unknown-kind, too-old and older-reader cases; at most 255 characters.
    std::u16string messages[3];
};

// The entry versions a save format writes (reader side: the minimum reader versions).
std::int32_t documentFormatVersion(int saveFormat, int entryKind, bool readerSide);
StreamFormatInfo documentFormatInfo(int saveFormat);

// What the container asks of the picture table and the link buttons; empty
// entries do nothing.
struct DocumentFileServices {
    // Empties the document picture table and marks it active.
    void (*beginDocumentPictures)();
    // Releases the table's references at the end of a read or write.
    void (*releaseDocumentPictures)();
    // Writes one 1300 record per image the document's pictures use.
    VqdErrTag (*writePictureData)(StreamRef ref, DocumentRecord* document,
                                  const StreamFormatInfo& info);
    // Reads the 1300 record at the position.
    VqdErrTag (*readPictureData)(StreamRef ref, const StreamFormatInfo& info);
    // Link-button targets: page ids to stored page indexes (direction 1) and back (0).
    void (*remapPageLinkButtons)(DocumentRecord* document, int pageIndex, int direction);
};
void setDocumentFileServices(const DocumentFileServices& services);
const DocumentFileServices& documentFileServices();

VqdErrTag writeEntryHeader(const EntryHeader& header, StreamRef ref, std::int32_t encoding);
VqdErrTag writeDocumentHeader(const DocumentRecord* document, StreamRef ref, int toolCount,
                              int saveFormat);
VqdErrTag writeDocument(DocumentRecord* document, StreamRef ref, int saveFormat);

// Reads a whole document into `document`. *asCopy is set when it must open
// as a copy; *message receives the text an entry header carried for the
// final code (empty when none). With `toolsOnly` only custom tools are read.
VqdErrTag readDocument(bool* asCopy, DocumentRecord* document, StreamRef ref, void* owner,
                       std::u16string* message, bool toolsOnly);

// Makes the document record for `owner` and reads it; at 20 or more *out is
// null. A code of 9 is handed out as 10.
VqdErrTag openDocumentFromStream(std::u16string* message, DocumentRecord** out, StreamRef ref,
                                 bool* asCopy, void* owner, bool toolsOnly);

// Saves through a temporary file beside the target that replaces it only
// when everything was written: a failure leaves the target as it was.
// `stamps` as replaceFileKeepAttributes takes them: 48 when another save
// replaced the file since this saver's expected stamp.
VqdErrTag saveDocumentToPath(DocumentRecord* document, std::u16string_view path, int saveFormat,
                             SaveStamps* stamps = nullptr);
// Opens the file; with `stamp`, also how the file stood as it was read
// (taken from the bytes read, not by reading them again).
VqdErrTag openDocumentFromPath(std::u16string_view path, std::u16string* message,
                               DocumentRecord** out, bool* asCopy, void* owner,
                               std::optional<FileStamp>* stamp = nullptr);

}  // namespace trellion
