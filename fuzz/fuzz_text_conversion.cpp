// Feeds arbitrary bytes as 8-bit or UTF-16 document text in any encoding:
// the conversions must read only the given bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/encodings/text_encoding.h"
#include "core/memory/memory_reserve.h"
#include "document/records/text_conversion.h"
#include "fuzz_engine.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    // The remainder reaches kTextEncodingCount + 1, so numbers at and just past the count are
    // tried too.
    const int from = input.take() % (kTextEncodingCount + 2);
    const int to = input.take() % (kTextEncodingCount + 2);
    const std::vector<std::uint8_t> text = input.rest();
    // UTF-16 is counted in two-byte units: 5 bytes give 2 units, and the odd byte is left out.
    const std::size_t count = from == kUtf16TextEncoding ? text.size() / 2 : text.size();

    int lossy = 0;
    // The call without an output buffer only measures; the second is given exactly that room.
    const std::size_t measured =
        convertTextCodePage(nullptr, 0, &lossy, to, text.data(), from, count);
    std::vector<std::uint8_t> out(measured * (to == kUtf16TextEncoding ? 2 : 1));
    convertTextCodePage(out.data(), measured, &lossy, to, text.data(), from, count);

    // An empty text still gets a one-byte block. The conversion takes the block's address, so what
    // is freed afterwards is whatever pointer it leaves there.
    void* block = allocWithReserve(text.empty() ? 1 : text.size(), 0);
    if (block != nullptr) {
        std::copy(text.begin(), text.end(), static_cast<std::uint8_t*>(block));
        std::size_t characters = 0;
        convertTextToUtf16(from, text.size(), &block, true, &characters, &lossy);
        freeWithReserve(block);
    }
    return 0;
}
