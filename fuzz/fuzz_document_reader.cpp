// Feeds arbitrary bytes to the document reader as a whole document file:
// every header, entry header, sketch record and length must be checked, and
// a document that opens must write back.
#include <cstddef>
#include <cstdint>

#include "commands/commands_startup.h"
#include "document/engine_startup.h"
#include "fuzz_document_open.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The product's start-up road (with the layers above the documents, whose
    // kinds such as angle markers the reader meets), so the reader has every
    // entry it has there.
    static const bool started = startUpEngineWithCommands() != 0;
    (void)started;
    // Odd sizes take the tool folder's tools-only read.
    openAndWriteBack(data, size, (size & 1) != 0);
    return 0;
}
