// The bytes another program keeps for an embedded sketch document: the
// whole document in the current format, as a save writes it, and the reader
// that turns them back into a document.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/result_codes.h"

namespace trellion {

struct DocumentRecord;

// Writes the document through a memory stream of 2048-byte blocks with its
// first page current. On 0, `out` holds the bytes and the document is no
// longer modified. Any other code, warnings included, leaves `out` empty
// and is returned, so the caller can tell the user that nothing was stored.
VqdErrTag writeEmbeddingStream(DocumentRecord* document, std::vector<unsigned char>* out);

// The same bytes for a copy that goes along with the document: the document
// stays as modified as it was. Any code but 0 leaves `out` empty.
VqdErrTag copyDocumentBytes(DocumentRecord* document, std::vector<unsigned char>* out);

// Reads the bytes written above back into a new document (*out, null on an
// error code, which the caller reports with `message`), owned by `owner`
// (the program's document, or none); `asCopy`, when given, says the bytes
// hold an older format, which opens as a copy. A pasted document is read here.
VqdErrTag readEmbeddingStream(const unsigned char* bytes, std::size_t length, DocumentRecord** out,
                              std::u16string* message, void* owner = nullptr, bool* asCopy = nullptr);

}  // namespace trellion
