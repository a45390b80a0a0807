// Reading text lines from a stream.
#include <string>

#include "core/stream_record.h"

namespace trellion {
namespace {

// UTF-8 to UTF-16; a byte that does not start a valid sequence becomes U+FFFD.
std::u16string wideFromUtf8(const std::string& bytes) {
    std::u16string text;
    // Enough for any input: sequences of one to three bytes give one UTF-16 unit, and four bytes
    // give two.
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // Counts the continuation bytes. 0x80 to 0xBF cannot start a sequence, 0xC0 and 0xC1 would
        // only begin overlong forms, and 0xF5 upwards lies above U+10FFFF, so these get -1.
        int extra = lead < 0x80                   ? 0
                    : lead >= 0xC2 && lead < 0xE0 ? 1
                    : lead >= 0xE0 && lead < 0xF0 ? 2
                    : lead >= 0xF0 && lead < 0xF5 ? 3
                                                  : -1;
        char32_t code = extra == 0   ? lead
                        : extra == 1 ? lead & 0x1F
                        : extra == 2 ? lead & 0x0F
                                     : lead & 0x07;
        bool valid = extra >= 0 && i + extra < bytes.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
            code = code << 6 | (next & 0x3F);
        }
        const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        // The valid test must come first, since extra may be -1 and would index outside the table.
        // The rest rejects overlong forms (E0 80 80 gives 0, below 0x800) and surrogates.
        if (!valid || code < smallest[extra] || code > 0x10FFFF ||
            (code >= 0xD800 && code < 0xE000)) {
            text.push_back(u'\uFFFD');
            // Only the lead byte is skipped, so E2 41 yields U+FFFD followed by "A".
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(code));
        }
        i += extra + 1;
    }
    return text;
}

}  // namespace

// A line ends at LF, CR or CR LF; the ending is consumed but not stored. When a read fails its
// code is returned and *out keeps its old value.
StreamResult streamReadLine(StreamRef ref, std::u16string* out) {
    StreamRecord* stream = openStreamRecord(ref);
    if (stream == nullptr) {
        return kErrBadFileHandle;
    }
    std::string line;
    for (;;) {
        unsigned char byte = 0;
        StreamResult result = streamRead(&byte, ref, 1);
        if (result != 0) {
            return result;
        }
        if (byte == '\n') {
            break;
        }
        if (byte == '\r') {
            const std::uint32_t afterCr = stream->position;
            result = streamRead(&byte, ref, 1);
            if (result != 0) {
                return result;
            }
            if (byte != '\n') {
                // The byte after a lone CR belongs to the next line: in "a\rb" the position goes
                // back to just before "b".
                restorePosition(*stream, afterCr);
            }
            break;
        }
        // Bytes are collected raw and decoded together at the end, because one character may span
        // several reads. CR and LF never occur inside a multi-byte UTF-8 sequence.
        line.push_back(static_cast<char>(byte));
    }
    *out = wideFromUtf8(line);
    return 0;
}

}  // namespace trellion
