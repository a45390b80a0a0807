// Opens arbitrary bytes as a document and writes the applet page of its
// current page: whatever the objects hold, the export must end, and the
// Construction value it writes must never hold a double quote (which would
// end the parameter early).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/memory/memory_reserve.h"
#include "document/applet/applet_page.h"
#include "document/open_document/document_record.h"
#include "fuzz_open_document.h"

using namespace trellion;

namespace {

void checkConstruction(std::string_view page) {
    constexpr std::string_view open = "<PARAM NAME=Construction VALUE=\"";
    const std::size_t start = page.find(open);
    if (start == std::string_view::npos) return;
    const std::size_t from = start + open.size();
    const std::size_t end = page.find("\">\r\n", from);
    if (end == std::string_view::npos) return;
    if (page.substr(from, end - from).find('"') != std::string_view::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VqdErrTag code = 0;
    DocumentRecord* document = openFuzzDocument(data, size, &code);
    if (document == nullptr) return 0;
    StreamRef ref = 0;
    if (!isErrorCode(code) && newMemoryStream(0, &ref, 1) == 0) {
        const VqdErrTag exported = exportHtmlPage(ref, document, u"Fuzz.vqd");
        std::uint32_t length = 0;
        void* bytes = streamTakeContents(ref, &length);
        if (exported == 16 || exported == 17) {
            checkConstruction(std::string_view(static_cast<const char*>(bytes), length));
        }
        freeWithReserve(bytes);
    }
    freeDocument(document);
    return 0;
}
