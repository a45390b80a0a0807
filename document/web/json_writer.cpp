/*
 * Writes indented JSON to a stream piece by piece, holding back each container's opening bracket
 * until it is needed. The writer carries the state of the innermost container, while each
 * enclosing one waits in a JsonLevel that the caller supplies, linked through parent.
 * jsonContainer opens and closes levels; jsonBeginElement writes pending brackets, the comma and
 * the indentation, and must run before a key or value is written. The lower functions escape text,
 * convert UTF-16 and encode base64.
 */
#include "document/web/json_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/encodings/base64.h"
#include "core/result_codes.h"
#include "core/text/c_locale_print.h"

namespace trellion {

namespace {

// A container's kind indexes its opening bracket, and kind + 2 its closing one.
constexpr const char* kBrackets[4] = {"{\n", "[\n", "}", "]"};

VqdErrTag writeBytes(StreamRef stream, const char* bytes, std::size_t count) {
    if (count == 0) return 0;
    return streamWrite(static_cast<std::uint32_t>(count), stream, bytes);
}

VqdErrTag writeSpaces(StreamRef stream, int count) {
    static constexpr char kSpaces[] = "                                                                ";
    VqdErrTag code = 0;
    while (code == 0 && count > 0) {
        // An indent of 70 goes out as 64 and then 6 blanks; a count of 0 or less writes nothing.
        const int run = count < 64 ? count : 64;
        code = writeBytes(stream, kSpaces, static_cast<std::size_t>(run));
        count -= run;
    }
    return code;
}

// Must cover the same fields as loadState. The stream is left out, since all levels write to the
// same one.
void saveState(const JsonWriter& writer, JsonLevel& level) {
    level = {writer.count, writer.indent, writer.kind, writer.name, writer.parent};
}

void loadState(JsonWriter& writer, const JsonLevel& level) {
    writer.count = level.count;
    writer.indent = level.indent;
    writer.kind = level.kind;
    writer.name = level.name;
    writer.parent = level.parent;
}

// A member's start: a failed pending opening answers 1.
VqdErrTag beginKeyed(JsonWriter& writer, std::string_view key) {
    if (jsonBeginElement(writer) != 0) return kResultJsonOpeningFailed;
    return jsonWriteKey(writer, key);
}

std::string intText(std::int32_t value) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d", value);
    return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

VqdErrTag jsonFlushOpen(JsonWriter& writer) {
    // A nonzero count means the bracket is already out, and a writer without a parent has none to
    // write.
    if (writer.count != 0 || writer.parent == nullptr) return 0;
    const JsonWriter own = writer;
    JsonLevel& level = *writer.parent;
    // The writer steps back to the enclosing level for a moment, so that comma and key follow that
    // level's count and indent. jsonBeginElement flushes in turn, which opens pending ancestors
    // from the outside in: for an array named a in a still unwritten object, the object's bracket
    // comes first, then the key, then the array's bracket.
    loadState(writer, level);
    VqdErrTag code = 0;
    // Without a name only the bracket is written, so the caller has to start the element or member
    // before opening such a container.
    if (own.name != nullptr) {
        code = jsonBeginElement(writer);
        if (code == 0) code = jsonWriteKey(writer, own.name);
    }
    if (code == 0) code = jsonWriteRaw(writer.stream, kBrackets[own.kind]);
    // The parent's raised count is saved before the own state returns; otherwise the parent's next
    // element would miss its comma.
    saveState(writer, level);
    writer = own;
    // The count is 0 although the bracket is out, so an element must be counted or the container
    // closed before another flush, or the bracket would be repeated.
    writer.count = 0;
    return code;
}

VqdErrTag jsonBeginElement(JsonWriter& writer) {
    if (VqdErrTag code = jsonFlushOpen(writer); code != 0) return code;
    if (writer.count != 0) jsonWriteRaw(writer.stream, ",\n");
    writeSpaces(writer.stream, writer.indent);
    ++writer.count;
    return 0;
}

VqdErrTag jsonContainer(JsonWriter& writer, int index, JsonLevel& level, const char* name) {
    if (index == kJsonOpenObject || index == kJsonOpenArray) {
        // Nothing is written yet. level and name are kept as pointers, so both must live until the
        // matching close, which must be given the same level.
        saveState(writer, level);
        writer.indent += 2;
        writer.kind = index;
        writer.count = 0;
        writer.name = name;
        writer.parent = &level;
        return 0;
    }
    bool opened = writer.count != 0;
    // An empty container with a name leaves no trace, not even its key, and the parent's count
    // stays as it was. One without a name is opened now, because its element or key is already
    // written and a value must follow.
    if (!opened && writer.name == nullptr) {
        if (VqdErrTag code = jsonFlushOpen(writer); code != 0) return code;
        opened = true;
    }
    if (opened) {
        if (VqdErrTag code = jsonWriteRaw(writer.stream, "\n"); code != 0) return code;
        // The closing bracket stands at the indent of the elements, as the outer indent comes back
        // only with loadState.
        writeSpaces(writer.stream, writer.indent);
        jsonWriteRaw(writer.stream, kBrackets[writer.kind + 2]);
    }
    loadState(writer, level);
    return 0;
}

VqdErrTag jsonMemberInt(JsonWriter& writer, const char* key, std::int32_t value) {
    VqdErrTag code = beginKeyed(writer, key);
    return code != 0 ? code : jsonWriteInt(writer, value);
}

VqdErrTag jsonMemberNumber(JsonWriter& writer, const char* key, double value) {
    VqdErrTag code = beginKeyed(writer, key);
    return code != 0 ? code : jsonWriteNumber(writer, value);
}

VqdErrTag jsonMemberBool(JsonWriter& writer, const char* key, bool value) {
    VqdErrTag code = beginKeyed(writer, key);
    return code != 0 ? code : jsonWriteBool(writer, value);
}

VqdErrTag jsonMemberString(JsonWriter& writer, const char* key, std::string_view text) {
    VqdErrTag code = beginKeyed(writer, key);
    return code != 0 ? code : jsonWriteQuotedString(writer, text);
}

VqdErrTag jsonMemberWideString(JsonWriter& writer, const char* key, std::u16string_view text) {
    VqdErrTag code = beginKeyed(writer, key);
    return code != 0 ? code : jsonWriteWideString(writer, text);
}

// The caller must follow this with exactly one value or an unnamed container.
VqdErrTag jsonBeginMember(JsonWriter& writer, const char* key) {
    return beginKeyed(writer, key);
}

VqdErrTag jsonBeginIntKeyMember(JsonWriter& writer, std::int32_t key) {
    // JSON keys are strings, so the key 12 goes out in quotes.
    return beginKeyed(writer, intText(key));
}

VqdErrTag jsonMemberIntKeyString(JsonWriter& writer, std::int32_t key, std::string_view text) {
    VqdErrTag code = beginKeyed(writer, intText(key));
    return code != 0 ? code : jsonWriteQuotedString(writer, text);
}

VqdErrTag jsonBeginWideKeyMember(JsonWriter& writer, std::u16string_view key) {
    if (jsonBeginElement(writer) != 0) return kResultJsonOpeningFailed;
    return jsonWriteWideKey(writer, key);
}

VqdErrTag jsonWriteEscapedByte(StreamRef stream, unsigned char byte) {
    // The two strings run in parallel: a line feed is at position 5 here, where kLetters holds the
    // n of its escape.
    static constexpr char kNamed[] = "\"\\/\b\f\n\r\t";
    static constexpr char kLetters[] = "\"\\/bfnrt";
    // strchr also finds the terminating zero, so byte 0 is kept away from it and takes the
    // four-digit form below.
    if (byte != 0) {
        if (const char* at = std::strchr(kNamed, byte); at != nullptr) {
            const char pair[2] = {'\\', kLetters[at - kNamed]};
            return writeBytes(stream, pair, 2);
        }
    }
    // Other control bytes are not allowed raw inside a JSON string.
    if (byte < 0x20) {
        char escape[7];
        std::snprintf(escape, sizeof escape, "\\u%04x", byte);
        return writeBytes(stream, escape, 6);
    }
    const char plain = static_cast<char>(byte);
    return writeBytes(stream, &plain, 1);
}

VqdErrTag jsonWriteEscaped(StreamRef stream, std::string_view text) {
    // Runs of plain bytes go out in one write.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A zero byte ends the text even inside the view; cutting the view here also bounds the
        // last run.
        if (byte == 0) {
            text = text.substr(0, i);
            break;
        }
        // This test must catch each byte that jsonWriteEscapedByte changes. Bytes from 0x80 up
        // pass as they are, so the text has to be UTF-8 already for the output to be valid JSON.
        if (byte < 0x20 || byte == '"' || byte == '\\' || byte == '/') {
            if (VqdErrTag code = writeBytes(stream, text.data() + start, i - start); code != 0) return code;
            if (VqdErrTag code = jsonWriteEscapedByte(stream, byte); code != 0) return code;
            start = i + 1;
        }
    }
    return start < text.size() ? writeBytes(stream, text.data() + start, text.size() - start) : 0;
}

std::string wideToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == 0) break;
        // A surrogate pair is joined: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half
        // without its partner becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        // Each trailing byte takes six bits: U+00E9 becomes C3 A9, and U+1F600 becomes F0 9F 98
        // 80.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

VqdErrTag jsonWriteWideText(StreamRef stream, std::u16string_view text) {
    std::string converted;
    try {
        converted = wideToUtf8(text);
    } catch (const std::bad_alloc&) {
        return kResultOutOfMemory;
    }
    return jsonWriteEscaped(stream, converted);
}

VqdErrTag jsonWriteWideString(JsonWriter& writer, std::u16string_view text) {
    VqdErrTag code = jsonWriteByte(writer.stream, '"');
    if (code == 0) code = jsonWriteWideText(writer.stream, text);
    return code != 0 ? code : jsonWriteByte(writer.stream, '"');
}

VqdErrTag jsonWriteQuotedString(JsonWriter& writer, std::string_view text) {
    VqdErrTag code = jsonWriteByte(writer.stream, '"');
    if (code == 0) code = jsonWriteEscaped(writer.stream, text);
    return code != 0 ? code : jsonWriteByte(writer.stream, '"');
}

VqdErrTag jsonWriteInt(JsonWriter& writer, std::int32_t value) {
    return jsonWriteRaw(writer.stream, intText(value));
}

VqdErrTag jsonWriteQuotedInt(JsonWriter& writer, std::int32_t value) {
    std::string quoted = "\"";
    quoted += intText(value);
    quoted += '"';
    return jsonWriteRaw(writer.stream, quoted);
}

std::string jsonNumberText(double value) {
    char text[255];
    // 17 significant digits bring the same double back when parsed; 0.1 is written as
    // 0.10000000000000001.
    int length = printDoubleInCLocale(text, sizeof text, "%.17g", value);
    if (length < 0) length = 0;
    std::string out(text, static_cast<std::size_t>(length < 254 ? length : 254));
    // The C locale prints a "."; a stray separator is mended all the same.
    if (const std::size_t comma = out.find(','); comma != std::string::npos) out[comma] = '.';
    // JSON has no number for infinity or NaN, so these go out as strings.
    if (!std::isfinite(value)) out = "\"" + out + "\"";
    return out;
}

VqdErrTag jsonWriteNumber(JsonWriter& writer, double value) {
    return jsonWriteRaw(writer.stream, jsonNumberText(value));
}

VqdErrTag jsonWriteBool(JsonWriter& writer, bool value) {
    return jsonWriteRaw(writer.stream, value ? "true" : "false");
}

VqdErrTag jsonWriteKey(JsonWriter& writer, std::string_view key) {
    VqdErrTag code = jsonWriteQuotedString(writer, key);
    return code != 0 ? code : jsonWriteRaw(writer.stream, " : ");
}

VqdErrTag jsonWriteWideKey(JsonWriter& writer, std::u16string_view key) {
    VqdErrTag code = jsonWriteWideString(writer, key);
    return code != 0 ? code : jsonWriteRaw(writer.stream, " : ");
}

VqdErrTag jsonWriteIndent(JsonWriter& writer) {
    return writeSpaces(writer.stream, writer.indent);
}

VqdErrTag jsonWriteByte(StreamRef stream, unsigned char byte) {
    const char plain = static_cast<char>(byte);
    return writeBytes(stream, &plain, 1);
}

VqdErrTag jsonWriteRaw(StreamRef stream, std::string_view text) {
    return writeBytes(stream, text.data(), text.size());
}

std::string base64ToText(const void* bytes, std::size_t length) {
    // Five bytes make two groups, so 8 digits, with 4 to spare; the resize below trims to what was
    // made.
    std::string text((length + 2) / 3 * 4 + 4, '\0');
    Base64State state{};
    int made = base64EncodeBlock(static_cast<int>(length), static_cast<const unsigned char*>(bytes), &state,
                                 text.data());
    made += base64EncodeEnd(text.data() + made, &state);
    text.resize(static_cast<std::size_t>(made));
    return text;
}

VqdErrTag jsonWriteBase64(StreamRef stream, const void* bytes, std::size_t length) {
    // A multiple of 3, so full blocks end on a whole group: 12288 bytes make 16384 digits.
    constexpr std::size_t kBlock = 3 * 4096;
    char digits[kBlock / 3 * 4 + 8];
    Base64State state{};
    const auto* at = static_cast<const unsigned char*>(bytes);
    for (std::size_t done = 0; done < length; done += kBlock) {
        const std::size_t count = length - done < kBlock ? length - done : kBlock;
        const int made = base64EncodeBlock(static_cast<int>(count), at + done, &state, digits);
        if (VqdErrTag code = writeBytes(stream, digits, static_cast<std::size_t>(made)); code != 0) return code;
    }
    // What the state still holds after the last block goes out here; without it the text would be
    // cut short when length is not a multiple of 3.
    const int tail = base64EncodeEnd(digits, &state);
    return writeBytes(stream, digits, static_cast<std::size_t>(tail));
}

}  // namespace trellion
