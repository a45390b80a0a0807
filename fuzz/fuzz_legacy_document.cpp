// Feeds bytes to the document reader as a document of the older formats (the
// seeds are the little-endian and big-endian fixtures of the tests): every
// header field, record, length, parent index and trailer section must be
// checked. A failed read leaves no document; one that opens writes back in
// the current format.
#include <cstddef>
#include <cstdint>

#include "document/engine_startup.h"
#include "fuzz_document_open.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The product's start-up road, so the reader has every entry it has there.
    static const bool started = startUpEngine() != 0;
    (void)started;
    openAndWriteBack(data, size, false);
    return 0;
}
