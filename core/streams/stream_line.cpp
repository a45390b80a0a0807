// Reading text lines from a stream.
#include <string>

#include "core/encodings/text_encoding.h"
#include "core/memory/memory_reserve.h"
#include "core/streams/stream_record.h"

namespace trellion {

// Collects bytes one at a time through streamRead until a line end, which it consumes but leaves
// out of the result, then converts the gathered bytes from UTF-8 to UTF-16. Line feed, carriage
// return and the pair of both each end a line. A failed read is returned as it is, with the output
// string untouched.
VqdErrTag streamReadLine(StreamRef ref, std::u16string* out) {
    StreamRecord* stream = openStreamRecord(ref);
    if (stream == nullptr) {
        return kErrBadFileHandle;
    }
    std::string line;
    for (;;) {
        unsigned char byte = 0;
        VqdErrTag result = streamRead(&byte, ref, 1);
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
                // A lone carriage return was the whole line end: in "a\rb" the read of b moved the
                // position to 3, and going back to 2 lets the next line start with b.
                restorePosition(*stream, afterCr);
            }
            break;
        }
        line.push_back(static_cast<char>(byte));
    }
    if (line.empty()) {
        out->clear();
        return 0;
    }
    char16_t* text = nullptr;
    const int units = encodedTextToWide(kUtf8TextEncoding, 0, line.data(),
                                        static_cast<int>(line.size()), &text, nullptr);
    if (units == 0) {
        return kResultOutOfMemory;
    }
    out->assign(text, static_cast<std::size_t>(units));
    freeWithReserve(text);
    return 0;
}

}  // namespace trellion
