// Opens arbitrary bytes as a document and exports it as web-edition JSON:
// whatever the objects hold, the export must end, and a complete export must
// be text a JSON parser accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "document/open_document/document_record.h"
#include "document/web/web_export.h"
#include "fuzz_open_document.h"

// Qt's headers after the engine's, whose names its keyword macros must not meet.
#include <QByteArray>
#include <QJsonDocument>

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VqdErrTag code = 0;
    DocumentRecord* document = openFuzzDocument(data, size, &code);
    if (document == nullptr) return 0;
    StreamRef ref = 0;
    if (!isErrorCode(code) && newMemoryStream(0, &ref, 0) == 0) {
        // The last byte chooses the whole document or its current page.
        const bool pageOnly = size > 0 && (data[size - 1] & 1) != 0;
        const VqdErrTag exported =
            pageOnly ? exportCurrentPageJson(ref, document, {}) : exportDocumentJson(ref, document, {});
        std::uint32_t length = 0;
        void* bytes = streamTakeContents(ref, &length);
        if (exported == kResultAppletWritten) {
            QJsonParseError error;
            QJsonDocument::fromJson(QByteArray(static_cast<const char*>(bytes), static_cast<qsizetype>(length)), &error);
            if (error.error != QJsonParseError::NoError) std::abort();
        }
        freeWithReserve(bytes);
    }
    freeDocument(document);
    return 0;
}
