/*
 * Converts between UTF-16 text and the length-prefixed, zero-terminated strings of the stored
 * form, and between color lists and their packed 32-bit words. Writing text goes through encode,
 * which cuts it to the longest storable size before the bytes are laid out; reading finds the
 * terminator and hands the bytes before it to encodedToWideString. The writers accept a null
 * destination and then only return the size, so a caller can measure, allocate and call again.
 * Loss flags are only ever raised, so one flag can gather the result of several calls.
 */
#include "document/records/stored_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/encodings/text_encoding.h"
#include "core/memory/memory_reserve.h"
#include "core/streams/byte_order.h"

namespace trellion {

namespace {

// Bounds the allocation in unpackColorList whatever count the packed data claims.
constexpr std::uint32_t kLargestUnpackedList = 16;

// The encoded bytes of `text`, cut at a character so they fit a stored string.
std::vector<char> encode(int encoding, std::u16string_view text, int* lossy) {
    int used = 0;
    std::vector<char> bytes;
    // Measures first and shortens until the encoded bytes fit. Zero units measure as 0 bytes,
    // which ends the loop before units - 1 could wrap.
    for (std::size_t units = text.size();;) {
        const int measured = units == 0
                                 ? 0
                                 : wideToEncodedText(encoding, text.data(), static_cast<int>(units),
                                                     nullptr, 0, &used);
        if (static_cast<std::size_t>(measured) <= kLongestStoredStringBytes) {
            bytes.resize(static_cast<std::size_t>(measured));
            if (measured > 0) {
                char* destination = bytes.data();
                wideToEncodedText(encoding, text.data(), static_cast<int>(units), &destination,
                                  measured, &used);
            }
            // Set after the last conversion, because each call writes its own result to used and
            // would hide the cut.
            if (units < text.size()) {
                used = 1;
            }
            break;
        }
        // Too long: drop the excess (at least one unit) and keep pairs whole.
        units = std::min(units - 1, kLongestStoredStringBytes);
        // A high surrogate at the end has lost its low half to the cut, so it goes too.
        if (units > 0 && (text[units - 1] & 0xFC00) == 0xD800) {
            --units;
        }
    }
    if (lossy != nullptr && used != 0) {
        *lossy = 1;
    }
    return bytes;
}

}  // namespace

std::size_t convertToDocumentCodePage(int encoding, std::u16string_view text, int* lossy,
                                      unsigned char* destination, std::size_t count) {
    // A count of 0 means the whole text; otherwise it limits UTF-16 units, not encoded bytes.
    // encode sees only the shortened text, so this cut does not raise lossy.
    if (count != 0 && count < text.size()) {
        text = text.substr(0, count);
    }
    const std::vector<char> bytes = encode(encoding, text, lossy);
    const std::size_t size = storedStringSize(bytes.size());
    if (destination != nullptr) {
        // Clearing the full stored size first leaves zeros in whatever follows the text.
        std::memset(destination, 0, size);
        // The length goes low byte first: 300 bytes are stored as 0x2C, 0x01.
        destination[0] = static_cast<unsigned char>(bytes.size());
        destination[1] = static_cast<unsigned char>(bytes.size() >> 8);
        if (!bytes.empty()) {
            std::memcpy(destination + 2, bytes.data(), bytes.size());
        }
    }
    return size;
}

std::size_t encodedToWideString(std::u16string* out, const char* text, std::size_t byteCount,
                                int encoding, int* lossy) {
    int lost = 0;
    std::size_t units = 0;
    if (byteCount > 0) {
        const int bytes =
            static_cast<int>(std::min<std::size_t>(byteCount, kLongestStoredStringBytes));
        const int measured = encodedTextToWide(encoding, 0, text, bytes, nullptr, &lost);
        units = static_cast<std::size_t>(std::max(measured, 0));
        if (out != nullptr) {
            out->assign(units, u'\0');
            char16_t* destination = out->data();
            if (units > 0) {
                const int made =
                    encodedTextToWide(encoding, measured, text, bytes, &destination, &lost);
                // The second pass may make fewer units than measured, so the string and the
                // returned count follow what was really made.
                out->resize(static_cast<std::size_t>(std::max(made, 0)));
                units = out->size();
            }
        }
    } else if (out != nullptr) {
        out->clear();
    }
    if (lossy != nullptr && lost != 0) {
        *lossy = 1;
    }
    // Counts a terminating unit, so empty input gives 1.
    return units + 1;
}

std::size_t readStoredString(std::u16string* out, const unsigned char* stored,
                             std::size_t available, int encoding, int* lossy) {
    // The smallest stored string is two length bytes and a zero. A return of 0 means nothing was
    // read, and out is untouched.
    if (available < 3) {
        return 0;
    }
    const auto* text = stored + 2;
    // The text ends at the first zero within the available bytes; the stored length is not
    // consulted.
    const auto* zero = static_cast<const unsigned char*>(std::memchr(text, 0, available - 2));
    if (zero == nullptr) {
        return 0;
    }
    const auto bytes = static_cast<std::size_t>(zero - text);
    encodedToWideString(out, reinterpret_cast<const char*>(text), bytes, encoding, lossy);
    return storedStringSize(bytes);
}

std::u16string normalizeLineBreaks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            out += u"\r\n";
            // A CR LF pair counts as one break, so "a\r\nb\nc" gives two breaks, while LF CR gives
            // two by itself.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

ColorList* unpackColorList(const unsigned char* packed, std::size_t available) {
    if (available < 4) {
        return nullptr;
    }
    // Takes the least of the stored count, the limit and the whole entries present: 14 available
    // bytes hold (14 - 4) / 4 = 2 colors. The inner minimum is taken before narrowing, so a huge
    // size cannot wrap.
    const std::uint32_t count =
        std::min<std::uint32_t>({loadU32(packed), kLargestUnpackedList,
                                 static_cast<std::uint32_t>(std::min<std::size_t>(
                                     (available - 4) / 4, kLargestUnpackedList))});
    if (count == 0) {
        return nullptr;
    }
    // The caller receives this block; null stands for an empty list as well as a failed
    // allocation.
    auto* list = static_cast<ColorList*>(allocWithReserve(sizeof(ColorList) + 4 * count, 0));
    if (list == nullptr) {
        return nullptr;
    }
    list->count = static_cast<std::int32_t>(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Keeps the low 24 bits, so 0xFF123456 becomes 0x123456.
        colorListColors(list)[i] = loadU32(packed + 4 + 4 * i) & 0xFFFFFF;
    }
    return list;
}

std::size_t packColorList(const ColorList& list, unsigned char* packed) {
    // A negative count packs as an empty list of 4 bytes; three colors take 4 + 4 * 3 = 16.
    const std::uint32_t count = static_cast<std::uint32_t>(std::max(list.count, 0));
    if (packed != nullptr) {
        storeU32(packed, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            storeU32(packed + 4 + 4 * i, colorListColors(&list)[i] & 0xFFFFFF);
        }
    }
    return 4 + 4 * std::size_t{count};
}

}  // namespace trellion
