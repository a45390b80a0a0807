// Feeds arbitrary bytes to the reader of an embedded document's stream: a
// failed read leaves no document, and one that opens writes a stream again
// that reads back. A read that keeps no sketch is refused by the program
// (it opens nothing), so only a document with a sketch must round-trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/commands_startup.h"
#include "document/files/embedding_stream.h"
#include "document/open_document/document_record.h"
#include "fuzz_engine.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = startUpEngineWithCommands() != 0;
    (void)started;
    if (size > kLargestFuzzInput) {
        return 0;
    }
    std::u16string message;
    DocumentRecord* document = nullptr;
    const VqdErrTag code = readEmbeddingStream(data, size, &document, &message);
    if (isErrorCode(code) && document != nullptr) {
        std::abort();
    }
    if (document == nullptr) {
        return 0;
    }
    if (document->currentPage == nullptr) {
        freeDocument(document);
        return 0;
    }
    std::vector<unsigned char> bytes;
    if (writeEmbeddingStream(document, &bytes) == 0) {
        DocumentRecord* again = nullptr;
        if (isErrorCode(readEmbeddingStream(bytes.data(), bytes.size(), &again, &message))) {
            std::abort();
        }
        if (again != nullptr) freeDocument(again);
    }
    freeDocument(document);
    return 0;
}
