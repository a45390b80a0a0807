// Feeds bytes to the document reader as a document of the older formats (the
// seeds are the little-endian and big-endian fixtures of the tests): every
// header field, record, length, parent index and trailer section must be
// checked. A failed read leaves no document; one that opens writes back in
// the current format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/document_file.h"
#include "document/document_record.h"
#include "document/engine_startup.h"
#include "fuzz_engine.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The product's start-up road, so the reader has every entry it has there.
    static const bool started = startUpEngine() != 0;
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
    const VqdErrTag code =
        openDocumentFromStream(&message, &document, ref, &asCopy, nullptr, false);
    freeStream(ref);
    if (isErrorCode(code) && document != nullptr) {
        std::abort();
    }
    if (document != nullptr) {
        if (newMemoryStream(0, &ref, 1) == 0) {
            writeDocument(document, ref, kSaveFormatCurrent);
            freeStream(ref);
        }
        freeDocument(document);
    }
    return 0;
}
