// The body both document fuzz targets share: the bytes are opened as a
// document; a failed read must leave no document, and one that opens is
// written again in the current format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "fuzz_engine.h"

// With `toolsOnly` the bytes go through the tool folder's read, which keeps
// only the custom tools.
inline void openAndWriteBack(const std::uint8_t* data, std::size_t size, bool toolsOnly) {
    using namespace trellion;
    if (size > kLargestFuzzInput) {
        return;
    }
    StreamRef ref = 0;
    if (newMemoryStreamCopyOfOutsideData(&ref, static_cast<std::uint32_t>(size), data, 1) != 0) {
        return;
    }
    std::u16string message;
    DocumentRecord* document = nullptr;
    bool asCopy = false;
    const VqdErrTag code = openDocumentFromStream(&message, &document, ref, &asCopy, nullptr, toolsOnly);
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
}
