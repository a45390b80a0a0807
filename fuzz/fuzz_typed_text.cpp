// Feeds arbitrary UTF-16 text to the readers of typed and downloaded text:
// the number a user types into an edit field (a small expression, compiled
// and evaluated) and the backslash escapes and white space of the lines of
// an online collection index. The first byte picks the reader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "compute/expressions/number_entry.h"
#include "core/text/text_utilities.h"
#include "fuzz_engine.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const std::uint8_t reader = input.take();
    const std::vector<std::uint8_t> bytes = input.rest();
    const std::size_t units = bytes.size() / 2;
    if (reader % 3 == 0) {
        // Exactly the typed units, no terminator: the reader must keep to the length.
        std::vector<char16_t> text(units);
        if (units != 0) {
            std::memcpy(text.data(), bytes.data(), units * 2);
        }
        int decimals = 0;
        double value = 0;
        if (parseNumberEntry(text.data(), units, &decimals, &value) == 1 &&
            (!std::isfinite(value) || decimals < -1)) {
            __builtin_trap();
        }
        return 0;
    }
    // Terminated text of exactly its length, as the index reader hands it.
    std::vector<char16_t> text(units + 1, 0);
    if (units != 0) {
        std::memcpy(text.data(), bytes.data(), units * 2);
    }
    if (reader % 3 == 1) {
        decodeBackslashEscapes(text.data());
    } else {
        trimWideWhitespace(text.data());
    }
    return 0;
}
