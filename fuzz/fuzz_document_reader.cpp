// Feeds arbitrary bytes to the document reader as a whole document file:
// every header, entry header, sketch record and length must be checked, and
// a document that opens must write back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/commands_startup.h"
#include "document/document_file.h"
#include "document/document_record.h"
#include "document/engine_startup.h"
#include "fuzz_engine.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The product's start-up road (with the layers above the documents, whose
    // kinds such as angle markers the reader meets), so the reader has every
    // entry it has there.
    static const bool started = startUpEngineWithCommands() != 0;
    (void)started;
    if (size > kLargestFuzzInput) {
        return 0;
    }
    StreamRef ref = 0;
    if (newMemoryStreamCopyOfOutsideData(&ref, static_cast<std::uint32_t>(size), data, 1) != 0) {
        return 0;
    }
    std::u16string message;
    DocumentRecord* document = nullptr;
    bool asCopy = false;
    openDocumentFromStream(&message, &document, ref, &asCopy, nullptr, (size & 1) != 0);
    freeStream(ref);
    if (document != nullptr) {
        if (newMemoryStream(0, &ref, 1) == 0) {
            writeDocument(document, ref, kSaveFormatCurrent);
            freeStream(ref);
        }
        freeDocument(document);
    }
    return 0;
}
