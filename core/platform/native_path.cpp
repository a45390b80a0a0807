/*
 * Converts paths between UTF-16 and the system's bytes and prepares them for display. Decoding
 * walks the bytes with utf8Sequence, and encoding rebuilds them through appendUtf8. Both
 * directions use the same offset for bytes that are not UTF-8, so a path without zero bytes that
 * was decoded here encodes to the same bytes again. Each conversion fills a local string and moves
 * it out last, so a failure leaves the caller's string untouched.
 */
#include "core/platform/native_path.h"

#include <cstdint>

namespace trellion {
namespace {

// A stray byte is added to this base, so 0xE9 travels as 0xDCE9. Bytes below 0x80 are valid UTF-8
// by themselves and are never stray, hence the range starts at 0xDC80.
constexpr char16_t kEscapeBase = 0xDC00;
constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The length of the well-formed UTF-8 sequence at `at` and its code point;
// 0 when the bytes there are no such sequence (overlong forms, surrogates and
// code points past U+10FFFF included).
std::size_t utf8Sequence(std::string_view bytes, std::size_t at, char32_t* point) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        *point = lead;
        return 1;
    }
    // Leads 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only code points
    // past U+10FFFF. They end in the 0 below, as continuation bytes do.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // Needs `at` to lie inside the bytes, or the subtraction would wrap.
    if (bytes.size() - at < length) {
        return 0;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // The lead byte alone cannot rule out every overlong form: E0 80 80 decodes to 0, which is
    // below the least value for three bytes.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *point = value;
    return length;
}

// The caller has to keep surrogates out, since one would be written as three bytes that
// utf8Sequence refuses.
void appendUtf8(char32_t point, std::string* out) {
    if (point < 0x80) {
        out->push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (point >> 6)));
        out->push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (point >> 12)));
        out->push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (point >> 18)));
        out->push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

}  // namespace

bool toNativePath(std::u16string_view path, std::string* out) {
    std::string bytes;
    bytes.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char32_t unit = path[i];
        // The system's calls end a path at a zero, so it would name a different file.
        if (unit == 0) {
            return false;
        }
        // Pairs are tested before escapes because a low half can fall in the escape range: D83D
        // DC80 is U+1F480, not a stray 0x80. Skipping the low half keeps it from being looked at
        // again.
        if (isHighSurrogate(unit) && i + 1 < path.size() && isLowSurrogate(path[i + 1])) {
            appendUtf8(0x10000 + ((unit - 0xD800) << 10) + (path[i + 1] - 0xDC00), &bytes);
            ++i;
        } else if (unit >= kFirstEscape && unit <= kLastEscape) {
            bytes.push_back(static_cast<char>(unit - kEscapeBase));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            return false;
        } else {
            appendUtf8(unit, &bytes);
        }
    }
    *out = std::move(bytes);
    return true;
}

bool fromNativePath(std::string_view path, std::u16string* out) {
    std::u16string text;
    text.reserve(path.size());
    for (std::size_t at = 0; at < path.size();) {
        char32_t point = 0;
        const std::size_t length = utf8Sequence(path, at, &point);
        // Only one byte is escaped before decoding is tried again, so good text right after a
        // stray byte is kept.
        if (length == 0) {
            text.push_back(
                static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(path[at])));
            ++at;
            continue;
        }
        if (point >= 0x10000) {
            text.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(point));
        }
        at += length;
    }
    *out = std::move(text);
    return true;
}

std::u16string shownPath(std::u16string_view path) {
    std::u16string shown(path);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const char16_t unit = shown[i];
        // A proper pair is stepped over whole, which leaves only lone halves to be replaced.
        if (isHighSurrogate(unit) && i + 1 < shown.size() && isLowSurrogate(shown[i + 1])) {
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            shown[i] = u'\uFFFD';
        }
    }
    return shown;
}

}  // namespace trellion
