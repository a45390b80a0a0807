/*
 * Percent-encodes a UTF-16 text inside its own fixed buffer. The text is converted to UTF-8 and
 * written back one byte per unit, then one left-to-right pass widens each byte that may not stay.
 */
#include "core/encodings/url_encode.h"

#include <algorithm>
#include <string_view>

#include "core/encodings/code_page_converter.h"
#include "core/encodings/text_encoding.h"

namespace trellion {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool staysAsIs(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
           (unit >= u'0' && unit <= u'9') || unit == u'-' || unit == u'.' || unit == u'_' ||
           unit == u'~';
}

}  // namespace

int urlEncodeWide(std::span<char16_t, kUrlTextUnits> text) {
    const auto terminator = std::find(text.begin(), text.end(), u'\0');
    if (terminator == text.end()) {
        return 0;
    }
    const auto length = static_cast<std::size_t>(terminator - text.begin());
    const auto utf8 = encodeCodePage(textEncodingCodePage(kUtf8TextEncoding),
                                     std::u16string_view(text.data(), length));
    if (!utf8 || utf8->bytes.size() >= kUrlTextUnits) {
        return 0;
    }
    const std::size_t byteCount = utf8->bytes.size();
    for (std::size_t i = 0; i < byteCount; ++i) {
        // Where char is signed, a byte such as 0xC3 would otherwise widen to 0xFFC3, and unit >> 4
        // would index past the digit table.
        text[i] = static_cast<unsigned char>(utf8->bytes[i]);
    }
    text[byteCount] = 0;

    std::size_t end = byteCount;  // position of the terminator
    std::size_t replaced = 0;
    for (std::size_t at = 0; at < end; ++at) {
        if (staysAsIs(text[at])) {
            continue;
        }
        // The text after this escape, byteCount + 2 * (replaced + 1) units, must leave one for the
        // terminator: 253 bytes allow one escape (255), 254 allow none.
        if (kUrlTextUnits - 1 < byteCount + 2 * replaced + 2) {
            return 0;
        }
        const char16_t unit = text[at];
        // Moves the tail and its terminator up two units; the ranges overlap, so the copy runs
        // from the back.
        std::copy_backward(text.begin() + static_cast<std::ptrdiff_t>(at + 1),
                           text.begin() + static_cast<std::ptrdiff_t>(end + 1),
                           text.begin() + static_cast<std::ptrdiff_t>(end + 3));
        text[at] = u'%';
        text[at + 1] = static_cast<char16_t>(kHexDigits[unit >> 4]);
        text[at + 2] = static_cast<char16_t>(kHexDigits[unit & 0xF]);
        at += 2;
        end += 2;
        ++replaced;
    }
    return 1;
}

}  // namespace trellion
