// A streaming writer of indented JSON text onto an open stream. It keeps no
// tree: only the state of the container being filled, with the parents'
// states saved in levels that the callers own. Containers open lazily, so a
// named object or array that receives nothing leaves no trace in the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result_codes.h"
#include "core/streams/stream.h"

namespace trellion {

// Container indexes of jsonContainer.
inline constexpr int kJsonOpenObject = 0;
inline constexpr int kJsonOpenArray = 1;
inline constexpr int kJsonCloseObject = 2;
inline constexpr int kJsonCloseArray = 3;

struct JsonLevel {
    std::int32_t count = 0;
    std::int32_t indent = 0;
    std::int32_t kind = 0;
    const char* name = nullptr;
    JsonLevel* parent = nullptr;
};

struct JsonWriter {
    StreamRef stream = 0;
    // Members begun in the current container; 0 also means its opening is
    // not written yet.
    std::int32_t count = 0;
    std::int32_t indent = 0;
    std::int32_t kind = 0;
    // The key of the current container in its parent; none for the root and
    // for array elements.
    const char* name = nullptr;
    JsonLevel* parent = nullptr;
};

// Structure. Opening saves the state in `level`, which must live until the
// matching close; nothing is written until the first member.
VqdErrTag jsonContainer(JsonWriter& writer, int index, JsonLevel& level, const char* name = nullptr);
VqdErrTag jsonBeginElement(JsonWriter& writer);
VqdErrTag jsonFlushOpen(JsonWriter& writer);

// Members: each begins an element, writes the key and then the value.
VqdErrTag jsonMemberInt(JsonWriter& writer, const char* key, std::int32_t value);
VqdErrTag jsonMemberNumber(JsonWriter& writer, const char* key, double value);
VqdErrTag jsonMemberBool(JsonWriter& writer, const char* key, bool value);
VqdErrTag jsonMemberString(JsonWriter& writer, const char* key, std::string_view text);
VqdErrTag jsonMemberWideString(JsonWriter& writer, const char* key, std::u16string_view text);
VqdErrTag jsonBeginMember(JsonWriter& writer, const char* key);
VqdErrTag jsonBeginIntKeyMember(JsonWriter& writer, std::int32_t key);
VqdErrTag jsonMemberIntKeyString(JsonWriter& writer, std::int32_t key, std::string_view text);
VqdErrTag jsonBeginWideKeyMember(JsonWriter& writer, std::u16string_view key);

// Values and pieces: no element start, no key.
VqdErrTag jsonWriteEscaped(StreamRef stream, std::string_view text);
VqdErrTag jsonWriteWideText(StreamRef stream, std::u16string_view text);
VqdErrTag jsonWriteWideString(JsonWriter& writer, std::u16string_view text);
VqdErrTag jsonWriteQuotedString(JsonWriter& writer, std::string_view text);
VqdErrTag jsonWriteInt(JsonWriter& writer, std::int32_t value);
VqdErrTag jsonWriteQuotedInt(JsonWriter& writer, std::int32_t value);
VqdErrTag jsonWriteNumber(JsonWriter& writer, double value);
VqdErrTag jsonWriteBool(JsonWriter& writer, bool value);
VqdErrTag jsonWriteKey(JsonWriter& writer, std::string_view key);
VqdErrTag jsonWriteWideKey(JsonWriter& writer, std::u16string_view key);
VqdErrTag jsonWriteIndent(JsonWriter& writer);
VqdErrTag jsonWriteByte(StreamRef stream, unsigned char byte);
VqdErrTag jsonWriteEscapedByte(StreamRef stream, unsigned char byte);
VqdErrTag jsonWriteRaw(StreamRef stream, std::string_view text);

// The number as the writer puts it: 17 significant digits with a "." whatever
// the locale; infinities and NaN are not JSON numbers and come quoted.
std::string jsonNumberText(double value);

// UTF-16 to UTF-8 up to the first zero character; a lone surrogate becomes
// U+FFFD.
std::string wideToUtf8(std::u16string_view text);

// Standard base64 (A-Z, a-z, 0-9, "+", "/", "=" padding, no line breaks).
std::string base64ToText(const void* bytes, std::size_t length);
// The same text written straight onto the stream, block by block.
VqdErrTag jsonWriteBase64(StreamRef stream, const void* bytes, std::size_t length);

}  // namespace trellion
