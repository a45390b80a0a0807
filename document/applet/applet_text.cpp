/*
 * Turns numbers and strings into the bytes of the page, all of which leave through writeAppletText
 * for the writer's stream. Wide text is first made UTF-8, then escaped by writeQuotedBody.
 * Arguments are set apart by writeAppletSeparator, which relies on argumentCount being reset at
 * the start of each group.
 */
#include "document/applet/applet_text.h"

#include <charconv>
#include <cstdio>

#include <clocale>
#include "core/encodings/text_encoding.h"

namespace trellion {

VqdErrTag writeAppletText(AppletPageWriter& writer, std::string_view text) {
    // An empty text succeeds without touching the stream.
    if (text.empty()) return 0;
    return streamWrite(static_cast<std::uint32_t>(text.size()), writer.stream, text.data());
}

VqdErrTag writeAppletInt(AppletPageWriter& writer, std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign. to_chars adds no terminator, so
    // the length comes from result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return writeAppletText(writer, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

std::string appletRealText(double value) {
    // "%g" decides the form; only its decimal character can follow the
    // locale, and that is put back to a full stop.
    char buffer[256];
    // A negative zero (an angle of nothing turned the other way) reads as 0.
    if (value == 0) value = 0;
    // Six significant digits: 1234567 becomes 1.23457e+06.
    const int length = std::snprintf(buffer, sizeof buffer, "%g", value);
    std::string text(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
    const char point = *std::localeconv()->decimal_point;
    if (point != '.' && point != '\0') {
        for (char& c : text) {
            if (c == point) c = '.';
        }
    }
    return text;
}

VqdErrTag writeAppletReal(AppletPageWriter& writer, double value) {
    return writeAppletText(writer, appletRealText(value));
}

VqdErrTag writeQuotedBody(AppletPageWriter& writer, std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    // Going byte by byte is enough for UTF-8, since these ASCII marks never occur inside a longer
    // character. For example, it's;"x" becomes it''s:''''x''''.
    for (char c : text) {
        switch (c) {
            case '\'': out += "''"; break;
            case '"': out += "''''"; break;
            case ';': out += ':'; break;
            default: out += c; break;
        }
    }
    return writeAppletText(writer, out);
}

std::string appletUtf8(std::u16string_view text) {
    if (text.empty()) return {};
    const int units = static_cast<int>(text.size());
    // The first call only measures; the second fills a buffer of that size, and the result is
    // trimmed to what was made.
    const int measured = wideToEncodedText(kUtf8TextEncoding, text.data(), units, nullptr, 0, nullptr);
    if (measured <= 0) return {};
    std::string out(static_cast<std::size_t>(measured), '\0');
    char* destination = out.data();
    int usedDefault = 0;
    const int made = wideToEncodedText(kUtf8TextEncoding, text.data(), units, &destination, measured, &usedDefault);
    out.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
    return out;
}

VqdErrTag writeWideQuotedBody(AppletPageWriter& writer, std::u16string_view text) {
    if (text.empty()) return 0;
    return writeQuotedBody(writer, appletUtf8(text));
}

VqdErrTag writeAppletSeparator(AppletPageWriter& writer, std::string_view opening) {
    const VqdErrTag code = writeAppletText(writer, writer.argumentCount != 0 ? std::string_view(",") : opening);
    // Counted after the choice above, so the first item of a group gets the opening and the later
    // ones a comma.
    ++writer.argumentCount;
    return code;
}

}  // namespace trellion
