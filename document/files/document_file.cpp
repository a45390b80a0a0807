/*
 * Writes a document to a stream and reads it back as a signature, one header record, a run of
 * entries and an end record. An entry is a header record, its content and an entry-end record, and
 * its header tells readers of other versions what to do with it. Results travel as codes joined by
 * worseResult: a warning is carried along, while an error code ends the work. The path functions
 * wrap the stream functions, adding a temporary file on a save and a file stamp on an open.
 */
#include "document/files/document_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "core/encodings/text_encoding.h"
#include "core/hooks/hook_tables.h"
#include "core/memory/memory_reserve.h"
#include "core/records/chunk_record.h"
#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "core/streams/stream_codes.h"
#include "core/streams/stream_digest.h"
#include "core/streams/stream_files.h"
#include "core/text/string_groups.h"
#include "document/files/busy_period.h"
#include "document/open_document/document_record.h"
#include "document/records/record_reading.h"
#include "document/records/sketch_records.h"
#include "document/records/stored_text.h"
#include "document/records/text_conversion.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// The table that setDocumentFileServices fills. The code here tests an entry before it calls it,
// so a null one just leaves that work out.
struct DocumentFileState {
    DocumentFileServices services{};
};
DocumentFileState state;

// The first four bytes of a file choose the path in readDocumentHeader: kSignature leads to a
// header record and counted entries, the two older ones straight to a single sketch with no entry
// header around it.
constexpr char kSignature[4] = {'V', 'Q', 'D', '4'};
constexpr char kOlderPageSignature[4] = {'V', 'Q', 'D', 'k'};
constexpr char kOlderToolSignature[4] = {'V', 'Q', 'D', 'c'};

// Kinds run from 0 to 5 and index kReaderVersions, the version tables of documentFormatVersion and
// the counts of ReadState, so a new kind has to extend them together. Kind 4 has version 0 in the
// version tables, which readEntryHeader treats as unknown.
constexpr int kEntryKindCount = 6;
// This reader's version of each entry kind; 0: the kind is unknown here.
constexpr std::int32_t kReaderVersions[kEntryKindCount] = {5, 4, 4, 1, 0, 5};
constexpr std::int32_t kNewestFormatVersion = 5;
constexpr std::size_t kLongestEntryMessage = 255;
constexpr std::int16_t kSmallestWindowSide = 50;
constexpr std::size_t kEntryHeadBytes = 16;
// The creator stamp is a short text; only its first bytes are looked at.
constexpr std::uint32_t kLongestCreatorStamp = 256;
constexpr int kDocumentMessageGroup = 9;
constexpr int kMacRomanEncoding = 2;

std::u16string groupText(int item) {
    return std::u16string(groupStringView(kDocumentMessageGroup, item));
}

VqdErrTag writeEndOfEntry(StreamRef ref) {
    return streamWriteChunk(ref, 0, kEntryEndTag, nullptr);
}

// writeDocument asks this once, before it writes, and writePageEntry then marks the lone page as
// one that readers may not leave out.
bool isSinglePart(const DocumentRecord& document) {
    return document.pages.size() == 1 && document.tools.empty() && document.menus.empty() &&
           document.reserved.empty();
}

// What each entry kind asks of readers that cannot read it as it is, and
// the messages (string group 9 items, 0 for none) they show.
struct EntryLayout {
    // The three actions and messageItems stand in the same order, which readEntryHeader relies on:
    // index 0 for a kind the reader does not know, 1 for a reader below the minimum version, 2 for
    // a reader older than the writer but still able to read the entry.
    std::int32_t kind;
    std::int32_t unknownKindAction;
    std::int32_t tooOldAction;
    std::int32_t olderReaderAction;
    int messageItems[3];
};
// Take a page written as version 5 with minimum 4: a reader of version 4 follows the third action,
// kReadAsCopy, and shows message item 32.
constexpr EntryLayout kPageLayout{kPageEntry, kSkipAsCopy, kSkipAsCopy, kReadAsCopy, {0, 31, 32}};
constexpr EntryLayout kToolLayout{kToolEntry, kSkipAsCopy, kSkipAsCopy, kReadWithMessage,
                                  {0, 33, 34}};
constexpr EntryLayout kMenusLayout{kMenusEntry, kReadWithMessage, kSkipAsCopy, kReadWithMessage,
                                   {78, 79, 80}};
constexpr EntryLayout kSupplementaryLayout{kSupplementaryEntry, kSkipAsCopy, kSkipAsCopy,
                                           kReadWithMessage, {81, 82, 83}};

EntryHeader entryHeaderOf(const EntryLayout& layout, int saveFormat) {
    EntryHeader header;
    header.kind = layout.kind;
    header.writerVersion = documentFormatVersion(saveFormat, layout.kind, false);
    header.minimumReaderVersion = documentFormatVersion(saveFormat, layout.kind, true);
    header.unknownKindAction = layout.unknownKindAction;
    header.tooOldAction = layout.tooOldAction;
    header.olderReaderAction = layout.olderReaderAction;
    for (int i = 0; i < 3; ++i) {
        // Item 0 leaves the message empty. It is still written, because the reader looks for three
        // strings in a row.
        if (layout.messageItems[i] != 0) {
            header.messages[i] = groupText(layout.messageItems[i]);
        }
    }
    return header;
}

// The entry header, what `content` writes and the end of the entry.
template <typename Content>
VqdErrTag writeEntry(const EntryHeader& header, StreamRef ref, std::int32_t encoding,
                     Content content) {
    // `content` is a callable that writes the body and returns its code. After a warning the next
    // step still runs; an error stops here and leaves the entry without its end record, and
    // writeDocument then gives up the save.
    VqdErrTag running = writeEntryHeader(header, ref, encoding);
    if (!isErrorCode(running)) {
        running = worseResult(running, content());
    }
    if (!isErrorCode(running)) {
        running = worseResult(running, writeEndOfEntry(ref));
    }
    return running;
}

VqdErrTag writeSketchEntry(const EntryHeader& header, StreamRef ref, Sketch* sketch,
                           const StreamFormatInfo& documentInfo) {
    // A copy stamped with this entry's kind and version, so that the info shared by the whole
    // document stays as it is for the next entry.
    StreamFormatInfo info = documentInfo;
    info.entryKind = header.kind;
    info.entryVersion = header.writerVersion;
    // A clean save in the previous version's format counts as saved too:
    // the whole document's write puts the marks back when it is not clean.
    return writeEntry(header, ref, documentInfo.textEncoding, [&] {
        return writeSketch(ref, sketch, header.kind == kPageEntry, true, info);
    });
}

VqdErrTag writePageEntry(int saveFormat, StreamRef ref, Sketch* page, bool singlePart,
                         const StreamFormatInfo& documentInfo) {
    EntryHeader header = entryHeaderOf(kPageLayout, saveFormat);
    // Without its only page a document is nothing: refuse it.
    if (singlePart) {
        header.unknownKindAction = kRefuseDocument;
        header.tooOldAction = kRefuseDocument;
    }
    return writeSketchEntry(header, ref, page, documentInfo);
}

VqdErrTag writeToolEntry(int saveFormat, StreamRef ref, ToolElement& tool,
                         const StreamFormatInfo& documentInfo) {
    // A listed tool can be without a sketch. The code goes to `step` in writeDocument, which
    // decides whether the save goes on.
    if (tool.sketch == nullptr) {
        return kResultToolUnavailable;
    }
    // Raised for the length of the write and lowered after it, so the count balances whatever the
    // write returns.
    ++tool.busy;
    const VqdErrTag running =
        writeSketchEntry(entryHeaderOf(kToolLayout, saveFormat), ref, tool.sketch, documentInfo);
    tool.flags &= static_cast<std::uint8_t>(~kToolModifiedBits);
    --tool.busy;
    return running;
}

VqdErrTag writeMenusEntry(int saveFormat, StreamRef ref, const MenusDataBlock& block,
                          std::int32_t encoding) {
    return writeEntry(entryHeaderOf(kMenusLayout, saveFormat), ref, encoding, [&] {
        // readMenusEntry looks for exactly this pair, the data record and then the end record, so
        // the two functions have to change together.
        const VqdErrTag written = streamWriteChunk(ref, block.size, kMenusDataTag, block.data);
        return written != 0 ? written : streamWriteChunk(ref, 0, kMenusEndTag, nullptr);
    });
}

VqdErrTag writeSupplementaryEntry(int saveFormat, StreamRef ref, DocumentRecord* document,
                                  const StreamFormatInfo& info) {
    return writeEntry(entryHeaderOf(kSupplementaryLayout, saveFormat), ref, info.textEncoding, [&] {
        // The begin and end records are written even when no picture service is set, because the
        // document header has already counted this entry and readSupplementaryEntry wants both.
        VqdErrTag running = streamWriteChunk(ref, 0, kSupplementaryBeginTag, nullptr);
        if (running == 0 && state.services.writePictureData != nullptr) {
            running = state.services.writePictureData(ref, document, info);
        }
        if (!isErrorCode(running)) {
            running = worseResult(running, streamWriteChunk(ref, 0, kSupplementaryEndTag, nullptr));
        }
        return running;
    });
}

// ---- Reading ----

struct ReadState {
    // The entry kind and version in here change with each header that is accepted, so content
    // readers see the values of the entry at hand; the format version and encoding hold for the
    // whole document.
    StreamFormatInfo info;
    // The worst result so far: 0 when nothing went wrong, a warning that lets the read go on, or
    // an error code that ends the entry loop.
    VqdErrTag running = 0;
    std::u16string message;
    bool hasMessage = false;
    // The result of the entry whose message is held, so that the message can be dropped when
    // something else decides the outcome.
    VqdErrTag messageCode = 0;
    // Set for files of the older forms, whose content follows without entry headers, entry ends or
    // a document end.
    bool legacy = false;
    int counts[kEntryKindCount] = {};
};

struct DocumentHeader {
    std::int32_t formatVersion = 0;
    std::int32_t pageCount = 0;
    std::int32_t toolCount = 0;
    std::int32_t menusCount = 0;
    std::int32_t reservedCount = 0;
    std::int32_t currentPage = 0;
    // How many rounds the entry loop may run. It can exceed the sum of the four counts above,
    // since the supplementary entry has no count of its own.
    std::uint32_t entryCount = 0;
};

// Every record up to and including the next 903.
VqdErrTag skipThroughEntryEnd(StreamRef ref) {
    // When no 903 follows, the loop ends through the code that passOverRecord returns at the end
    // of the stream.
    for (;;) {
        std::uint32_t tag = 0;
        if (const VqdErrTag read = passOverRecord(ref, &tag); read != 0) {
            return read;
        }
        if (tag == kEntryEndTag) {
            return 0;
        }
    }
}

// Records up to the next 903, which stays unread.
VqdErrTag skipToEntryEnd(StreamRef ref) {
    for (;;) {
        // Peeking leaves the end record in place for readDocument, which checks it after the
        // content.
        const std::uint32_t tag = streamPeekChunkTag(ref);
        if (tag == kEntryEndTag) {
            return 0;
        }
        if (const VqdErrTag read = passOverRecord(ref); read != 0) {
            return read;
        }
    }
}

VqdErrTag readDocumentHeader(DocumentHeader* header, DocumentRecord* document, StreamRef ref,
                             StreamFormatInfo* info) {
    // A stream with fewer than four bytes cannot be a document, so running out here is reported as
    // that and not as damage.
    char signature[4] = {};
    if (const VqdErrTag read = streamRead(signature, ref, 4); read != 0) {
        return read == kErrEndOfData ? kResultNotADocument : read;
    }
    VqdErrTag code = 0;
    if (std::memcmp(signature, kSignature, 4) == 0) {
        std::uint32_t tag = 0;
        std::uint32_t length = 0;
        const unsigned char* body = nullptr;
        // Only a header of its own length is read: what another record claims
        // is never read or held.
        if (const VqdErrTag read = streamReadChunkHead(ref, &length, &tag, &body, kDocumentHeaderBytes);
            read != 0) {
            // The tag may be known although the data ran out. A foreign tag points to another
            // layout; the header's own tag, or none, points to a cut file.
            if (read == kErrEndOfData && tag != 0 && tag != kDocumentHeaderTag) {
                return kResultOtherVersion;
            }
            return read == kErrEndOfData ? kResultDocumentDamaged : read;
        }
        if (tag != kDocumentHeaderTag) {
            return kResultOtherVersion;
        }
        if (length != kDocumentHeaderBytes) {
            return kResultDocumentDamaged;
        }
        // These are 16-bit fields at fixed offsets that must stay in step with
        // writeDocumentHeader. Bytes 10 and 11 are not looked at.
        header->formatVersion = loadU16(body);
        header->pageCount = loadU16(body + 2);
        header->toolCount = loadU16(body + 4);
        header->menusCount = loadU16(body + 6);
        header->reservedCount = loadU16(body + 8);
        const std::int32_t pageTabs = loadU16(body + 12);
        const std::int32_t minimumReader = loadU16(body + 14);
        header->currentPage = loadU16(body + 16);
        const auto width = static_cast<std::int16_t>(loadU16(body + 18));
        const auto height = static_cast<std::int16_t>(loadU16(body + 20));
        info->formatVersion = header->formatVersion;
        info->textEncoding = loadU16(body + 22);
        const std::uint32_t storedEntries = loadU16(body + 24);
        // The minimum reader version decides first: format 6 with minimum 5 is read with a
        // warning, format 6 with minimum 6 is refused. Formats below 4 are read too, under a
        // warning code of their own.
        if (minimumReader > kNewestFormatVersion) {
            return kResultOtherVersion;
        }
        if (header->formatVersion > kNewestFormatVersion) {
            code = kResultReadWithWarning;
        } else if (header->formatVersion < 4) {
            code = kResultOlderFormat;
        }
        // With 2 pages and 1 tool the sum is 3. Format 4 then has 3 entries; format 5 has the
        // stored number, or 4 when that is 0.
        const std::uint32_t sum = static_cast<std::uint32_t>(header->pageCount + header->toolCount +
                                                             header->menusCount +
                                                             header->reservedCount);
        // A stored count of 0 still has the supplementary entry after the others.
        header->entryCount = header->formatVersion <= 4 ? sum
                             : storedEntries != 0   ? storedEntries
                                                    : sum + 1;
        // Every entry the header counts takes at least its header and end
        // records: counts the rest of the file cannot hold are damage, found
        // before anything is sized by them.
        std::uint32_t size = 0;
        std::uint32_t at = 0;
        // If the size or the position cannot be had, the check is left out. `at <= size` keeps the
        // unsigned subtraction from wrapping, and the larger of the two counts is tested because
        // the stored number of entries may be below the sum.
        if (streamSize(ref, &size) == 0 && streamTell(ref, &at) == 0 && at <= size) {
            constexpr std::uint64_t kLeastEntryBytes = 2 * kChunkHeaderBytes + kEntryHeadBytes;
            const std::uint64_t counted = std::max<std::uint64_t>(sum, header->entryCount);
            if (counted * kLeastEntryBytes > size - at) {
                return kResultDocumentDamaged;
            }
        }
        if (document != nullptr) {
            document->pageTabsShown = pageTabs;
            if (header->formatVersion >= 2) {
                // The sides are signed and raised to at least 50: a stored 30 becomes 50, and so
                // does 0xFFFF, which reads as -1. Formats below 2 leave the window as it was.
                document->window.width = std::max(width, kSmallestWindowSide);
                document->window.height = std::max(height, kSmallestWindowSide);
            }
        }
    } else if (std::memcmp(signature, kOlderPageSignature, 4) == 0) {
        // This form is one page without a header record to name its encoding, so the fallback is
        // set here.
        header->pageCount = 1;
        header->entryCount = 1;
        info->textEncoding = kFallbackTextEncoding;
        code = kResultOlderDocument;
    } else if (std::memcmp(signature, kOlderToolSignature, 4) == 0) {
        header->toolCount = 1;
        header->entryCount = 1;
        code = kResultOlderTool;
    } else if (signature[0] != 0 || signature[1] != 0 ||
               static_cast<unsigned char>(signature[2]) >= 64) {
        // What is left may be the older binary form, which starts with two zero bytes and a third
        // byte below 64. Anything else is no document.
        return kResultNotADocument;
    } else {
        std::uint8_t version[2] = {};
        if (const VqdErrTag read = streamRead(version, ref, 2); read != 0) {
            return read == kErrEndOfData ? kResultNotADocument : read;
        }
        // The high byte comes first here: bytes 0 and 11 give 11. Versions 10 to 12 are read,
        // lower ones get a result of their own, and higher ones count as another version.
        const int older = (version[0] << 8) | version[1];
        if (older < 10) {
            return kResultVersionTwo;
        }
        if (older > 12) {
            return kResultOtherVersion;
        }
        header->pageCount = 1;
        header->entryCount = 1;
        info->textEncoding = kMacRomanEncoding;
        code = kResultOlderDocument;
    }
    // An index past the last page falls back to the first page instead of failing the document:
    // with 2 pages, a stored 5 becomes 0.
    if (document != nullptr && header->currentPage >= header->pageCount) {
        header->currentPage = 0;
    }
    return code;
}

// The creator stamp names the platform that wrote the file.
void scanCreatorPlatform(StreamRef ref, StreamFormatInfo* info) {
    // Remembered so that the scan can run on through the records and still leave the stream where
    // the first entry begins.
    std::uint32_t start = 0;
    streamTell(ref, &start);
    for (;;) {
        // Records are passed over unread; only the stamp's first bytes are read.
        const std::uint32_t tag = streamPeekChunkTag(ref);
        std::uint32_t length = 0;
        const unsigned char* body = nullptr;
        const std::uint32_t limit = tag == kCreatorStampTag ? kLongestCreatorStamp : 0;
        // The loop ends at the first stamp, or when no further record can be read. A stamp with
        // neither mark, or no stamp, leaves the encoding as it was.
        if (streamReadChunkHead(ref, &length, nullptr, &body, limit) != 0) {
            break;
        }
        if (tag == kCreatorStampTag) {
            // `length` can be larger than the part that was loaded, so a stamp of 300 bytes gives
            // a view of 256.
            const std::string_view text(reinterpret_cast<const char*>(body), std::min(length, limit));
            if (text.find("_M_") != std::string_view::npos) {
                info->textEncoding = kMacRomanEncoding;
            } else if (text.find("_W_") != std::string_view::npos) {
                info->textEncoding = kFallbackTextEncoding;
            }
            break;
        }
    }
    streamSeek(ref, start, SEEK_SET);
}

// What readEntryHeader makes of a header: the action to take and the message that goes with it.
// Whether the content may be read is told by the function's returned code, not by the action
// alone.
struct EntryDecision {
    std::int32_t kind = 0;
    std::int32_t action = 0;
    VqdErrTag code = 0;
    std::u16string message;
    bool hasMessage = false;
};

// Each message is a stored string, found after the previous one's zero
// byte (and pad), not by its stored length; a message is never longer than
// 255 characters.
VqdErrTag decodeEntryMessages(const unsigned char* body, std::uint32_t length,
                              std::int32_t encoding, std::u16string messages[3], bool* lossy) {
    // The three messages have to be present even when they are empty. A body of exactly 16 bytes
    // is therefore damaged: `at` equals `length` and nothing is left for the first one.
    std::size_t at = kEntryHeadBytes;
    for (int i = 0; i < 3; ++i) {
        int lost = 0;
        const std::size_t used =
            at < length ? readStoredString(&messages[i], body + at, length - at, encoding, &lost)
                        : 0;
        if (used == 0) {
            return kResultDocumentDamaged;
        }
        if (messages[i].size() > kLongestEntryMessage) {
            // Cutting the text does not change `used`, so the next message is still found where
            // the stored bytes put it.
            messages[i].resize(kLongestEntryMessage);
        }
        *lossy = *lossy || lost != 0;
        at += used;
    }
    return 0;
}

VqdErrTag readEntryHeader(StreamFormatInfo* info, StreamRef ref, EntryDecision* decision) {
    std::uint32_t tag = 0;
    std::uint32_t length = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag read = streamReadChunk(ref, &length, &tag, &body); read != 0) {
        // No header where the count promised one. The entry is reported as skipped, and
        // judgeDocumentEnd turns the cut into damage once the loop is over.
        if (read == kErrEndOfData) {
            decision->action = kSkipAsCopy;
            return kResultEntrySkipped;
        }
        return read;
    }
    // The fixed fields below are loaded without further tests, so the length has to be checked
    // first.
    if (tag != kEntryHeaderTag || length < kEntryHeadBytes) {
        return kResultDocumentDamaged;
    }
    const std::int32_t kind = loadU16(body);
    const std::int32_t writerVersion = loadU16(body + 2);
    const std::int32_t minimumReader = loadU16(body + 4);
    const std::int32_t actions[3] = {loadU16(body + 6), loadU16(body + 8), loadU16(body + 10)};
    std::u16string messages[3];
    bool lossy = false;
    if (const VqdErrTag decoded =
            decodeEntryMessages(body, length, info->textEncoding, messages, &lossy);
        decoded != 0) {
        return decoded;
    }
    // The kind comes straight from the file and can be as high as 65535, so it is compared with
    // the table's size before it serves as an index.
    const std::int32_t readerVersion = kind < kEntryKindCount ? kReaderVersions[kind] : 0;
    decision->kind = kind;
    // The tests below run from the least readable case to the most. For reader version 5, minimum
    // 6 picks action 1; writer 6 with minimum 5 picks action 2 but keeps code 0, so the content is
    // still read; writer 5 picks none and gives kReadEntry.
    int chosen = -1;
    VqdErrTag code = 0;
    if (kind >= kEntryKindCount || readerVersion == 0) {
        chosen = 0;
        code = kResultEntrySkipped;
    } else if (minimumReader > readerVersion) {
        chosen = 1;
        // An entry that needs a newer reader is skipped, unless its writer asked for refusal or it
        // is of kind 0; then the whole document counts as another version's.
        code = actions[1] == kRefuseDocument || kind == 0 ? kResultOtherVersion : kResultEntrySkipped;
    } else if (writerVersion > readerVersion) {
        chosen = 2;
    }
    decision->action = chosen >= 0 ? actions[chosen] : kReadEntry;
    // An action number beyond kReadQuietly is taken as a refusal, so a value this reader does not
    // know cannot pass as leave to read.
    if (decision->action > kReadQuietly) {
        decision->action = kRefuseDocument;
        code = kResultOtherVersion;
    }
    // Actions outside this range stay silent, and an empty text counts as no message.
    if (chosen >= 0 && decision->action >= kRefuseDocument &&
        decision->action <= kReadWithMessage && !messages[chosen].empty()) {
        decision->message = messages[chosen];
        decision->hasMessage = true;
    }
    // With a nonzero code the entry is passed over here, end record included, and the stream
    // stands at the next entry header. Otherwise the end record is left for readDocument to check
    // after the content.
    if (code != 0) {
        if (const VqdErrTag skipped = skipThroughEntryEnd(ref); skipped != 0) {
            code = skipped;
        }
    } else {
        info->entryKind = kind;
        info->entryVersion = writerVersion;
    }
    // Joined after the skip above, so that lost characters in the messages alone do not cost the
    // entry its content; readDocument lets this code through.
    if (lossy && code < kResultCharactersLost) {
        code = kResultCharactersLost;
    }
    return code;
}

VqdErrTag readPageEntry(DocumentRecord* document, StreamRef ref, void* owner, bool legacy,
                        const StreamFormatInfo& info, Sketch** read) {
    Sketch* page = nullptr;
    const VqdErrTag code = readSketch(document, &page, ref, owner, legacy, info, false);
    // Whenever readSketch hands back a page it is inserted, whatever the code says; the code still
    // goes to the caller.
    if (page != nullptr) {
        // Until insertPage succeeds the sketch belongs to this function, so a failure has to free
        // it. `read` is set after that, so the caller is given a page only once it is in the list.
        if (insertPage(page, document, kPageList, owner) != 0) {
            freeSketch(page);
            return kResultOutOfMemory;
        }
        *read = page;
    }
    return code;
}

VqdErrTag readToolEntry(DocumentRecord* document, StreamRef ref, void* owner, bool legacy,
                        const StreamFormatInfo& info) {
    Sketch* tool = nullptr;
    const VqdErrTag code = readSketch(document, &tool, ref, owner, legacy, info, false);
    // The same ownership rule as for pages: a tool that the list did not take is freed here.
    if (tool != nullptr && insertPage(tool, document, kToolList, owner) != 0) {
        freeSketch(tool);
        return kResultOutOfMemory;
    }
    return code;
}

VqdErrTag readMenusEntry(DocumentRecord* document, StreamRef ref) {
    std::uint32_t tag = 0;
    std::uint32_t length = 0;
    void* block = nullptr;
    VqdErrTag code = streamReadChunkNew(ref, &tag, &length, &block, 0);
    if (code != 0) {
        return code == kErrEndOfData ? kResultDocumentDamaged : code;
    }
    if (tag != kMenusDataTag) {
        freeWithReserve(block);
        return kResultDocumentDamaged;
    }
    // The block is freed whatever addMenusDataBlock returns, which is why its code is tested after
    // the free.
    code = addMenusDataBlock(document, block, length);
    freeWithReserve(block);
    if (code != 0) {
        return code;
    }
    if (passOverRecord(ref, &tag) != 0 || tag != kMenusEndTag) {
        return kResultDocumentDamaged;
    }
    return 0;
}

VqdErrTag readSupplementaryEntry(StreamRef ref, const StreamFormatInfo& info) {
    std::uint32_t tag = 0;
    if (passOverRecord(ref, &tag) != 0 || tag != kSupplementaryBeginTag) {
        return kResultDocumentDamaged;
    }
    VqdErrTag running = 0;
    for (;;) {
        // Position and padded length are taken before the content is read, so that the seek below
        // does not depend on how far the picture reader went. Bodies are padded to an even length:
        // a length of 7 moves the stream on by the record header plus 8.
        std::uint32_t start = 0;
        streamTell(ref, &start);
        const std::uint64_t padded = roundUpEven(streamPeekChunkLength(ref));
        tag = streamPeekChunkTag(ref);
        // The end record is still to come at this point, so a tag of 0 is damage. It is joined to
        // the warnings gathered so far.
        if (tag == 0) {
            return worseResult(running, kResultDocumentDamaged);
        }
        if (tag == kPictureDataTag && state.services.readPictureData != nullptr) {
            running = worseResult(running, state.services.readPictureData(ref, info));
            if (isErrorCode(running)) {
                return running;
            }
            // Whatever the reader took, the next record starts after this one.
            streamSeek(ref, static_cast<std::int64_t>(start + kChunkHeaderBytes + padded),
                       SEEK_SET);
            continue;
        }
        // Other records are passed over, and so are pictures when no service reads them. The end
        // record goes the same way, so it is consumed before the return.
        if (const VqdErrTag read = passOverRecord(ref); read != 0) {
            return read;
        }
        if (tag == kSupplementaryEndTag) {
            return running;
        }
    }
}

// One rule for a document cut short, wherever the cut falls: a document is
// whole only when its end record 901 follows its entries, so a stream that
// runs out before it is damaged (40). Not a document of a later version
// (which is what a missing entry header alone would suggest), nor a copy with
// what could be read, nor whole when only the end record is missing. Records
// between the last entry and 901 are newer data, passed over with 4.
VqdErrTag judgeDocumentEnd(StreamRef ref, VqdErrTag running) {
    if (running == kErrEndOfData) {
        return kResultDocumentDamaged;
    }
    // After another error the stream may stand anywhere, so the end record is not looked for.
    if (isErrorCode(running)) {
        return running;
    }
    for (;;) {
        std::uint32_t tag = 0;
        if (const VqdErrTag read = passOverRecord(ref, &tag); read != 0) {
            return read == kErrEndOfData ? kResultDocumentDamaged : read;
        }
        if (tag == kDocumentEndTag) {
            return running;
        }
        running = worseResult(running, kResultReadWithWarning);
    }
}

void keepMessage(ReadState& read, EntryDecision& decision, VqdErrTag code) {
    // On equal codes the later entry wins, even if it has no message of its own; an entry with a
    // lower code than the one held changes nothing.
    if (code >= read.messageCode) {
        read.message = std::move(decision.message);
        read.hasMessage = decision.hasMessage;
        read.messageCode = code;
    }
}

}  // namespace

void setDocumentFileServices(const DocumentFileServices& services) {
    state.services = services;
}

const DocumentFileServices& documentFileServices() {
    return state.services;
}
TRELLION_HOOK_TABLE(DocumentFileServices, documentFileServices())

std::int32_t documentFormatVersion(int saveFormat, int entryKind, bool readerSide) {
    // The kind serves as an index below, so it is checked first. A result of 0 means that the save
    // format has no version for that kind.
    if (entryKind < 0 || entryKind >= kEntryKindCount) {
        return 0;
    }
    switch (saveFormat) {
        case kSaveFormatOlder:
            return entryKind <= 1 ? 1 : 0;
        case kSaveFormatPrevious:
            return entryKind <= 2 ? 4 : 0;
        case kSaveFormatCurrent: {
            // The two rows differ at kind 0: it is written as version 5 but asks for no more than
            // 4, so a reader of version 4 can still take it, following the entry's
            // olderReaderAction.
            constexpr std::int32_t writer[kEntryKindCount] = {5, 4, 4, 1, 0, 5};
            constexpr std::int32_t reader[kEntryKindCount] = {4, 4, 4, 1, 0, 5};
            return (readerSide ? reader : writer)[entryKind];
        }
        default:
            return 0;
    }
}

StreamFormatInfo documentFormatInfo(int saveFormat) {
    StreamFormatInfo info;
    constexpr std::int32_t formatVersions[] = {1, 4, 5};
    // The clamp keeps an unexpected number inside the table: -1 gives format 1 and 7 gives format
    // 5.
    info.formatVersion = formatVersions[std::clamp(saveFormat, 0, 2)];
    info.textEncoding = kFallbackTextEncoding;
    // The preferences' code page applies to the previous format alone; the current one is written
    // as UTF-8 and the oldest keeps the fallback. readDocument limits the override to match.
    if (saveFormat == kSaveFormatPrevious && globalPreferences().overrideEnabled != 0) {
        info.textEncoding = globalPreferences().overrideCodePage;
    } else if (saveFormat == kSaveFormatCurrent) {
        info.textEncoding = kUtf8TextEncoding;
    }
    return info;
}

VqdErrTag writeEntryHeader(const EntryHeader& header, StreamRef ref, std::int32_t encoding) {
    // The body starts as 16 zero bytes. Six fields fill the first 12, the last 4 stay zero, and
    // the messages are appended behind them.
    std::vector<std::uint8_t> body(kEntryHeadBytes);
    storeU16(body.data(), static_cast<std::uint16_t>(header.kind));
    storeU16(body.data() + 2, static_cast<std::uint16_t>(header.writerVersion));
    storeU16(body.data() + 4, static_cast<std::uint16_t>(header.minimumReaderVersion));
    storeU16(body.data() + 6, static_cast<std::uint16_t>(header.unknownKindAction));
    storeU16(body.data() + 8, static_cast<std::uint16_t>(header.tooOldAction));
    storeU16(body.data() + 10, static_cast<std::uint16_t>(header.olderReaderAction));
    int lossy = 0;
    for (const std::u16string& message : header.messages) {
        const std::u16string_view text =
            std::u16string_view(message).substr(0, kLongestEntryMessage);
        // The first call has no buffer and yields the size; the second one writes. The target is
        // worked out after the resize, because growing can move the vector's bytes.
        const std::size_t size = convertToDocumentCodePage(encoding, text, &lossy, nullptr, 0);
        const std::size_t at = body.size();
        body.resize(at + size);
        convertToDocumentCodePage(encoding, text, &lossy, body.data() + at, 0);
    }
    const VqdErrTag written =
        streamWriteChunk(ref, static_cast<std::uint32_t>(body.size()), kEntryHeaderTag, body.data());
    // A failed write outranks lost characters, which are only a warning.
    return written != 0 ? written : (lossy != 0 ? kResultCharactersLost : 0);
}

VqdErrTag writeDocumentHeader(const DocumentRecord* document, StreamRef ref, int toolCount,
                              int saveFormat) {
    // The signature stands in front of the first record, so a reader can tell the file's form from
    // four bytes before it relies on a record length.
    if (const VqdErrTag written = streamWrite(4, ref, kSignature); written != 0) {
        return written;
    }
    const StreamFormatInfo info = documentFormatInfo(saveFormat);
    std::uint8_t body[kDocumentHeaderBytes] = {};
    // Without a document the header describes one page and nothing more, which is why the page
    // count and the entry count both start at 1.
    std::uint32_t entries = 1;
    storeU16(body, static_cast<std::uint16_t>(info.formatVersion));
    storeU16(body + 2, 1);
    if (document != nullptr) {
        const auto pages = static_cast<std::uint32_t>(document->pages.size());
        // Menus are counted just for the current format because writeDocument writes them just
        // there. A count without its entries would make the file read as damaged.
        const auto menus =
            saveFormat == kSaveFormatCurrent ? static_cast<std::uint32_t>(document->menus.size()) : 0;
        const auto reserved = static_cast<std::uint32_t>(document->reserved.size());
        storeU16(body + 2, static_cast<std::uint16_t>(pages));
        storeU16(body + 4, static_cast<std::uint16_t>(toolCount));
        storeU16(body + 6, static_cast<std::uint16_t>(menus));
        storeU16(body + 8, static_cast<std::uint16_t>(reserved));
        storeU16(body + 12, static_cast<std::uint16_t>(document->pageTabsShown));
        storeU16(body + 16, static_cast<std::uint16_t>(std::max(currentPageIndex(document), 0)));
        storeU16(body + 18, static_cast<std::uint16_t>(document->window.width));
        storeU16(body + 20, static_cast<std::uint16_t>(document->window.height));
        entries = pages + static_cast<std::uint32_t>(toolCount) + menus + reserved;
    }
    storeU16(body + 14, saveFormat == kSaveFormatOlder ? 1 : 4);
    storeU16(body + 22, static_cast<std::uint16_t>(info.textEncoding));
    // The supplementary entry has no field of its own and is added here: 2 pages, 3 tools and 1
    // menu block make 6, so format 5 stores 7. writeDocument has to write that entry for the same
    // format.
    if (info.formatVersion > 4) {
        ++entries;
    }
    storeU16(body + 24, static_cast<std::uint16_t>(entries));
    return streamWriteChunk(ref, kDocumentHeaderBytes, kDocumentHeaderTag, body);
}

namespace {

// What a save marks (the modified flag, each page's saved undo position),
// put back when the file was not written after all.
struct SaveMarks {
    std::int32_t modified = 0;
    // One value per page, in page order.
    std::vector<std::uint32_t> savedChangeCounts;
};

SaveMarks saveMarksOf(const DocumentRecord& document) {
    SaveMarks marks;
    marks.modified = document.modified;
    for (const Sketch* page : document.pages) {
        marks.savedChangeCounts.push_back(page->savedChangeCount);
    }
    return marks;
}

void restoreSaveMarks(DocumentRecord* document, const SaveMarks& marks) {
    document->modified = marks.modified;
    // Pages are matched by position, so the list must keep its order between the two calls. The
    // second bound stops at the last saved value if pages were added since.
    for (std::size_t i = 0; i < document->pages.size() && i < marks.savedChangeCounts.size(); ++i) {
        document->pages[i]->savedChangeCount = marks.savedChangeCounts[i];
    }
}

}  // namespace

VqdErrTag writeDocument(DocumentRecord* document, StreamRef ref, int saveFormat) {
    // Taken before the first write, because writing a page can already mark it as saved.
    const SaveMarks before = saveMarksOf(*document);
    const StreamFormatInfo info = documentFormatInfo(saveFormat);
    // The oldest format holds no tools. The header and the tool loop share this value, so the
    // number announced and the number written agree.
    const int toolCount =
        saveFormat == kSaveFormatOlder ? 0 : static_cast<int>(document->tools.size());
    const bool singlePart = isSinglePart(*document);
    const BusyPeriod busy(kProgressSaving, 0);
    // The oldest format starts with a nonzero result, so such a save does not reach the `running
    // == 0` branch and the document keeps its modified mark.
    VqdErrTag running = saveFormat == kSaveFormatOlder ? kResultOlderSaveFormat : 0;
    // Joins a code into `running` and answers whether to go on; warnings gather without stopping
    // the save.
    const auto step = [&running](VqdErrTag code) {
        running = worseResult(running, code);
        return !isErrorCode(running);
    };
    // The pictures are begun before the first entry and released near the end. No return lies
    // between the two, so a failed save releases them as well.
    if (state.services.beginDocumentPictures != nullptr) {
        state.services.beginDocumentPictures();
    }
    bool going = step(writeDocumentHeader(document, ref, toolCount, saveFormat));
    if (going && saveFormat == kSaveFormatCurrent) {
        going = step(writeSupplementaryEntry(saveFormat, ref, document, info));
    }
    for (std::size_t i = 0; going && i < document->pages.size(); ++i) {
        // The last argument is 1 before a page is written; readDocument passes 0 once its pages
        // are in place.
        if (state.services.remapPageLinkButtons != nullptr) {
            state.services.remapPageLinkButtons(document, static_cast<int>(i), 1);
        }
        going = step(writePageEntry(saveFormat, ref, document->pages[i], singlePart, info));
    }
    for (int i = 0; going && i < toolCount; ++i) {
        going = step(writeToolEntry(saveFormat, ref, document->tools[static_cast<std::size_t>(i)], info));
    }
    if (saveFormat == kSaveFormatCurrent) {
        for (std::size_t i = 0; going && i < document->menus.size(); ++i) {
            going = step(writeMenusEntry(saveFormat, ref, document->menus[i], info.textEncoding));
        }
    }
    if (going) {
        // The end record counts like every other write, and so does any
        // earlier failure the stream kept.
        step(streamWriteChunk(ref, 0, kDocumentEndTag, nullptr));
        step(streamError(ref));
    }
    // A save that ended with a warning, such as lost characters, puts the marks back as a failed
    // one does, so the document keeps the modified state it had before.
    if (running == 0) {
        setDocumentModified(document, false);
    } else {
        restoreSaveMarks(document, before);
    }
    if (state.services.releaseDocumentPictures != nullptr) {
        state.services.releaseDocumentPictures();
    }
    // Inside, reading and writing share one code for lost characters; callers get the one that
    // names the direction.
    return running == kResultCharactersLost ? kResultTextLostWriting : running;
}

VqdErrTag readDocument(bool* asCopy, DocumentRecord* document, StreamRef ref, void* owner,
                       std::u16string* message, bool toolsOnly) {
    ReadState read;
    *asCopy = false;
    message->clear();
    if (state.services.beginDocumentPictures != nullptr) {
        state.services.beginDocumentPictures();
    }
    DocumentHeader header;
    const VqdErrTag headerCode = readDocumentHeader(&header, document, ref, &read.info);
    // Optional, because the period opens only when the stream's size is known, and it then lasts
    // until the function returns. The range is in the units of stepBusyPeriod: 4096 bytes make
    // 256.
    std::optional<BusyPeriod> busy;
    if (std::uint32_t size = 0; streamSize(ref, &size) == 0) {
        busy.emplace(toolsOnly ? kProgressOpeningTools : kProgressOpeningDocument, size / 16);
    }
    bool going = true;
    // For an older document or tool the code is held back from `running` and joined after the
    // loop. A read for tools alone stops here with it.
    if (headerCode == kResultOlderDocument || headerCode == kResultOlderTool) {
        read.legacy = true;
        if (toolsOnly) {
            read.running = headerCode;
            going = false;
        }
    } else if (headerCode == kResultReadWithWarning || headerCode == kResultOlderFormat) {
        read.running = headerCode;
    } else if (headerCode != 0) {
        read.running = headerCode;
        going = false;
    }
    if (going) {
        if (read.info.textEncoding == 0) {
            scanCreatorPlatform(ref, &read.info);
        }
        // Formats before 5 may be read with the code page from the preferences. Format 5 is
        // written as UTF-8, which an override would garble, and the older forms keep the encoding
        // found above.
        if (read.info.formatVersion < 5 && globalPreferences().overrideEnabled != 0 && !read.legacy) {
            read.info.textEncoding = globalPreferences().overrideCodePage;
        }
        // An encoding that cannot be converted does not stop the read: the current text language's
        // encoding takes its place, and the result warns of lost characters.
        if (!textEncodingConvertible(read.info.textEncoding)) {
            read.running = worseResult(read.running, kResultCharactersLost);
            read.info.textEncoding = currentTextLanguageIndex();
        }
    }
    // The condition tests `running` again on each round, so a `continue` in the body is enough to
    // leave the loop after an error.
    for (std::uint32_t entry = 0; going && entry < header.entryCount && !isErrorCode(read.running);
         ++entry) {
        stepBusyPeriod(ref);
        EntryDecision decision;
        VqdErrTag entryCode = 0;
        if (read.legacy) {
            // An older file has no entry header, so the decision is made up from the signature's
            // code. kSkipAsCopy marks the result as a copy, yet the content is read, since the
            // test below lets `legacy` through.
            decision.kind = headerCode == kResultOlderDocument ? kPageEntry : kToolEntry;
            decision.action = kSkipAsCopy;
            *asCopy = true;
            document->modified = 1;
        } else {
            entryCode = readEntryHeader(&read.info, ref, &decision);
            keepMessage(read, decision, entryCode);
            read.running = worseResult(read.running, entryCode);
            if (decision.action == kSkipAsCopy) {
                *asCopy = true;
                document->modified = 1;
            }
        }
        // With other codes readEntryHeader has already passed over the entry, so the next round
        // begins at the next entry header.
        if (!(entryCode == 0 || entryCode == kResultOlderFormat || entryCode == kResultCharactersLost ||
              read.legacy) ||
            isErrorCode(read.running)) {
            continue;
        }
        VqdErrTag contentCode = 0;
        switch (decision.kind) {
            case kPageEntry:
                if (toolsOnly) {
                    // The end record stays unread, because the check shared by the entry kinds
                    // after the switch expects it.
                    contentCode = skipToEntryEnd(ref);
                    break;
                } else {
                    Sketch* page = nullptr;
                    contentCode = readPageEntry(document, ref, owner, read.legacy, read.info, &page);
                    if (page != nullptr) {
                        // Both actions make the result a copy, but the page's name is touched for
                        // kReadAsCopy alone.
                        if (decision.action == kReadAsCopy || decision.action == kSkipAsCopy) {
                            *asCopy = true;
                        }
                        if (decision.action == kReadAsCopy) {
                            setSketchName(nullptr, page);
                        }
                    }
                }
                break;
            case kToolEntry:
                // Tools stored below version 4 are passed over with a warning, while the tool of
                // an older file is read whatever version is noted.
                if (read.info.entryVersion >= 4 || read.legacy) {
                    contentCode = readToolEntry(document, ref, owner, read.legacy, read.info);
                } else {
                    contentCode = worseResult(skipToEntryEnd(ref), kResultEntrySkipped);
                }
                break;
            case kMenusEntry:
                contentCode = readMenusEntry(document, ref);
                break;
            case kSupplementaryEntry:
                contentCode = readSupplementaryEntry(ref, read.info);
                break;
            default:
                break;
        }
        if (decision.kind >= 0 && decision.kind < kEntryKindCount &&
            (!toolsOnly || decision.kind == kToolEntry)) {
            ++read.counts[decision.kind];
        }
        // Content that runs out before its end is damaged, like the document.
        read.running = worseResult(read.running,
                                   contentCode == kErrEndOfData ? kResultDocumentDamaged : contentCode);
        // Older files have no end record behind the content, so there is nothing to check.
        if (isErrorCode(read.running) || read.legacy) {
            continue;
        }
        std::uint32_t tag = 0;
        const VqdErrTag end = passOverRecord(ref, &tag);
        // With one of these warnings already noted, a stream that ends here adds nothing yet;
        // judgeDocumentEnd meets the same end and reports the damage.
        if (end == kErrEndOfData &&
            (read.running == kResultRecordNotUnderstood || read.running == kResultEntrySkipped)) {
            continue;
        }
        // A content reader has to stop right before the 903. Another tag here means that reader
        // and stream are out of step.
        if (end != 0 || tag != kEntryEndTag) {
            read.running = worseResult(read.running, kResultDocumentDamaged);
        }
    }
    // Older files are not asked for the end record 901 either, as their form has none.
    if (going && !read.legacy) {
        read.running = judgeDocumentEnd(ref, read.running);
    } else if (going && !isErrorCode(read.running)) {
        // An older document always opens as an imported copy.
        read.running = worseResult(read.running, headerCode);
    }
    if (!toolsOnly && going) {
        // Runs after the loop, so that the service finds the full page list.
        for (std::size_t i = 0; i < document->pages.size(); ++i) {
            if (state.services.remapPageLinkButtons != nullptr) {
                state.services.remapPageLinkButtons(document, static_cast<int>(i), 0);
            }
        }
        // Tested against the pages that really arrived, not the header's count: if some were
        // skipped, an index of 3 means nothing with 2 pages in the list.
        if (header.currentPage != 0 && header.currentPage < static_cast<int>(document->pages.size())) {
            document->currentPage = document->pages[static_cast<std::size_t>(header.currentPage)];
        }
    }
    if (state.services.releaseDocumentPictures != nullptr) {
        state.services.releaseDocumentPictures();
    }
    // The order of the tests matters: tools without pages get their own code before the general
    // rule for a document without pages would claim them. After that, 0 clears the modified flag
    // and a warning turns the document into a changed copy. A read for tools alone has no pages by
    // design and skips this.
    if (!toolsOnly) {
        const bool nothingRead = document->pages.empty() && document->tools.empty() &&
                                 document->menus.empty() && document->reserved.empty();
        if (!isErrorCode(read.running) && document->pages.empty() && !document->tools.empty()) {
            read.running = kResultNoSketches;
        } else if (read.running == 0 && document->pages.empty()) {
            // Nothing to open is no document, even when nothing went wrong.
            read.running = kResultOtherVersion;
        } else if (read.running == 0) {
            setDocumentModified(document, false);
        } else if (!isErrorCode(read.running)) {
            *asCopy = true;
            setDocumentModified(document, true);
            if (!read.hasMessage && nothingRead) {
                read.running = kResultOtherVersion;
            }
        }
    }
    // The message goes out only if its entry's code is also the final one. When an entry was
    // skipped with a message and the file then proves damaged, the codes differ and the message is
    // dropped.
    if (read.hasMessage && read.messageCode == read.running) {
        *message = std::move(read.message);
    }
    return read.running;
}

VqdErrTag openDocumentFromStream(std::u16string* message, DocumentRecord** out, StreamRef ref,
                                 bool* asCopy, void* owner, bool toolsOnly) {
    *out = nullptr;
    message->clear();
    *asCopy = false;
    DocumentRecord* document = nullptr;
    // The new document belongs to this function until it is put in `out`: an error frees it and
    // leaves `out` null, while a result with warnings still hands it to the caller.
    if (const VqdErrTag made = newDocument(&document, owner); made != 0) {
        return made;
    }
    VqdErrTag code = readDocument(asCopy, document, ref, owner, message, toolsOnly);
    if (isErrorCode(code)) {
        // The message stays: it is the refusing entry's own word to the user.
        freeDocument(document);
        return code;
    }
    if (documentShellServices().fitFramesToDocument != nullptr) {
        documentShellServices().fitFramesToDocument(owner, document);
    }
    *out = document;
    return code == kResultCharactersLost ? kResultTextLostReading : code;
}

VqdErrTag saveDocumentToPath(DocumentRecord* document, std::u16string_view path, int saveFormat,
                             SaveStamps* stamps) {
    StreamRef ref = 0;
    SaveTemp temp;
    // The bytes go to a temporary file first, so the file at `path` stays as it is until the new
    // one is complete.
    if (const VqdErrTag opened = openTempWriteStream(&ref, path, &temp); opened != 0) {
        return opened;
    }
    // Taken here as well as in writeDocument, which clears the marks on success, before closing or
    // replacing the file has had its chance to fail.
    const SaveMarks before = saveMarksOf(*document);
    VqdErrTag result = writeDocument(document, ref, saveFormat);
    // The stamp of the saved file comes from the bytes as they were written.
    temp.writtenDigest = streamWrittenDigest(ref);
    // The stream is closed even after a failed write, but the write's own error is then the one
    // reported.
    const VqdErrTag closed = closeFileStream(nullptr, ref);
    if (!isErrorCode(result)) {
        result = worseResult(result, closed);
    }
    // A warning does not hold the file back; after an error the old file is left in place.
    if (!isErrorCode(result)) {
        result = worseResult(result, replaceFileKeepAttributes(&temp, stamps));
    }
    // After a warning the new file is in place, yet the document keeps the modified state it had.
    if (result != 0) {
        restoreSaveMarks(document, before);
    }
    return result;
}

VqdErrTag openDocumentFromPath(std::u16string_view path, std::u16string* message,
                               DocumentRecord** out, bool* asCopy, void* owner,
                               std::optional<FileStamp>* stamp) {
    StreamRef ref = 0;
    *out = nullptr;
    if (const VqdErrTag opened = openReadFileStream(path, &ref); opened != 0) {
        return opened;
    }
    const VqdErrTag code = openDocumentFromStream(message, out, ref, asCopy, owner, false);
    // The stamp comes from the open stream, so it is taken before the close, and also when the
    // read failed.
    if (stamp != nullptr) {
        *stamp = fileStampOfReadStream(ref);
    }
    closeFileStream(nullptr, ref);
    return code;
}

}  // namespace trellion
