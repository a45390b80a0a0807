// Conversions between wide text and 8-bit text in a Windows code page, done
// by the C library's iconv. The code page numbers are the ones documents
// store; a code page without a converter on this machine converts nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trellion {

// The iconv name of a code page, or null when there is none.
const char* codePageConverterName(std::uint32_t codePage);

// Whether this machine can convert the code page (checked once per page).
bool codePageAvailable(std::uint32_t codePage);

// Bytes to wide text. Strict: empty when the input holds a byte sequence with
// no Unicode translation. Lenient: each such byte becomes U+FFFD. Empty also
// when the code page is not available.
std::optional<std::u16string> decodeCodePage(std::uint32_t codePage, std::string_view bytes,
                                             bool strict);

struct EncodedText {
    std::string bytes;
    // A character had no form in the code page and became the default
    // character ('?', or U+FFFD in UTF-8); no best-fit substitutes are made.
    bool usedDefault = false;
};

// Wide text to bytes; empty when the code page is not available.
std::optional<EncodedText> encodeCodePage(std::uint32_t codePage, std::u16string_view text);

}  // namespace trellion
