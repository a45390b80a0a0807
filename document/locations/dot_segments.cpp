/*
 * Two text passes over URLs that share no state. One copies a URL piece by piece, skips "./" and
 * "../" as it meets them and cuts the copy back for "..". It sees only literal dots, so escaped
 * ones count only in text that went through the other pass, which decodes percent-escapes and
 * turns backslashes into slashes.
 */
#include "document/locations/dot_segments.h"

#include <optional>

#include "core/encodings/code_page_converter.h"
#include "core/encodings/text_encoding.h"
#include "document/locations/location_scheme.h"

namespace trellion {
namespace {

bool segmentEndsAt(std::u16string_view text, std::size_t at) {
    return at == text.size() || text[at] == u'/';
}

std::optional<int> hexValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    return std::nullopt;
}

// Where the segment before the slash run that ends at `runEnd` (exclusive)
// begins, after its own leading slash; none when there is no such segment.
std::optional<std::size_t> precedingSegmentStart(std::u16string_view out, std::size_t runEnd) {
    std::size_t runStart = runEnd;
    while (runStart > 0 && out[runStart - 1] == u'/') --runStart;
    std::size_t at = runStart;
    while (at > 0 && out[at - 1] != u'/') --at;
    // No slash before it, or an empty segment: the walk would leave the path.
    if (at == 0 || at == runStart) return std::nullopt;
    return at;
}

}  // namespace

std::int32_t removeDotSegments(std::u16string& url) {
    const std::u16string in = url;
    std::u16string out;
    out.reserve(in.size());
    std::int32_t result = 0;
    std::size_t at = 0;
    while (at < in.size()) {
        const char16_t unit = in[at++];
        out += unit;
        const bool endsSlashRun = unit == u'/' && out.size() > 1 && (at == in.size() || in[at] != u'/');
        if (!endsSlashRun) continue;
        // Loops because dot segments can follow each other directly: in "a/./../b" the slash of
        // "./" is skipped, not copied, so no new slash would start the check for "../".
        for (;;) {
            if (at + 1 < in.size() && in[at] == u'.' && in[at + 1] == u'/') {
                at += 2;
            } else if (at + 1 < in.size() && in[at] == u'.' && in[at + 1] == u'.' && segmentEndsAt(in, at + 2)) {
                // A ".." at the very end has no slash to skip with it.
                at += at + 2 < in.size() ? 3 : 2;
                if (const auto start = precedingSegmentStart(out, out.size()))
                    out.resize(*start);
                else
                    result = kErrLinkRefused;
            } else {
                break;
            }
        }
    }
    url = std::move(out);
    return result;
}

std::u16string percentDecoded(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        // Gather a run of escapes and decode it as UTF-8.
        std::string bytes;
        std::size_t end = at;
        // Escapes are collected as a run because one UTF-8 character may span several, as "%C3%A9"
        // does.
        while (end + 2 < text.size() && text[end] == u'%') {
            const auto high = hexValue(text[end + 1]);
            const auto low = hexValue(text[end + 2]);
            if (!high || !low) break;
            bytes += static_cast<char>(*high * 16 + *low);
            end += 3;
        }
        // No complete escape here: a '%' without two hex digits is copied as an ordinary
        // character.
        if (bytes.empty()) {
            out += text[at] == u'\\' ? u'/' : text[at];
            ++at;
            continue;
        }
        const std::optional<std::u16string> decoded =
            decodeCodePage(textEncodingCodePage(kUtf8TextEncoding), bytes, true);
        if (decoded) {
            for (const char16_t decodedUnit : *decoded) out += decodedUnit == u'\\' ? u'/' : decodedUnit;
        } else {
            out.append(text.substr(at, end - at));
        }
        at = end;
    }
    return out;
}

}  // namespace trellion
