/*
 * Saves a document into a memory stream and hands the bytes out as a vector, or wraps such bytes
 * in a stream and opens a new document from them. copyDocumentBytes runs the same write, then puts
 * back the modified state and the saved change counts noted beforehand.
 */
#include "document/files/embedding_stream.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "core/memory/memory_reserve.h"
#include "core/streams/stream.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

VqdErrTag writeEmbeddingStream(DocumentRecord* document, std::vector<unsigned char>* out) {
    out->clear();
    // The document's current page is made current for the write; a document without one uses the
    // sketch that is already current.
    const CurrentSketchScope scope(document->currentPage != nullptr ? document->currentPage
                                                                    : currentSketch());
    StreamRef ref = 0;
    if (const VqdErrTag opened = newMemoryStream(kDefaultFirstBlockSize, &ref, 1); opened != 0) {
        return opened;
    }
    const VqdErrTag code = writeDocument(document, ref, kSaveFormatCurrent);
    if (code != 0) {
        freeStream(ref);
        return code;
    }
    std::uint32_t length = 0;
    void* data = streamTakeContents(ref, &length);
    if (data == nullptr) {
        return kResultDocumentDamaged;
    }
    const auto* begin = static_cast<const unsigned char*>(data);
    // The vector gets its own copy, because the block taken from the stream is released right
    // after.
    out->assign(begin, begin + length);
    freeWithReserve(data);
    return 0;
}

VqdErrTag copyDocumentBytes(DocumentRecord* document, std::vector<unsigned char>* out) {
    // A write marks the document saved; a copy saves nothing.
    const std::int32_t modified = document->modified;
    std::vector<std::uint32_t> saved;
    for (const Sketch* page : document->pages) {
        saved.push_back(page->savedChangeCount);
    }
    const VqdErrTag code = writeEmbeddingStream(document, out);
    // Put back whatever code the write returned, so a failed copy does not alter the document's
    // state either.
    document->modified = modified;
    // Counts are matched to pages by position; the double bound keeps both indexes valid.
    for (std::size_t i = 0; i < document->pages.size() && i < saved.size(); ++i) {
        document->pages[i]->savedChangeCount = saved[i];
    }
    return code;
}

VqdErrTag readEmbeddingStream(const unsigned char* bytes, std::size_t length, DocumentRecord** out,
                              std::u16string* message, void* owner, bool* asCopy) {
    *out = nullptr;
    message->clear();
    // The stream takes a 32-bit length. Without this check, a length of 2^32 + 10 would be
    // narrowed to 10.
    if (length > std::numeric_limits<std::uint32_t>::max()) {
        return kResultDocumentDamaged;
    }
    StreamRef ref = 0;
    if (const VqdErrTag opened =
            newMemoryStreamCopyOfOutsideData(&ref, static_cast<std::uint32_t>(length), bytes, 1);
        opened != 0) {
        return opened;
    }
    bool olderFormat = false;
    const VqdErrTag code = openDocumentFromStream(message, out, ref, &olderFormat, owner, false);
    // Set even when the open fails, but the earlier returns leave the caller's value alone.
    if (asCopy != nullptr) *asCopy = olderFormat;
    freeStream(ref);
    return code;
}

}  // namespace trellion
