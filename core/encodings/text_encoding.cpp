/*
 * Resolves the encoding number of a document to a code page and converts text through it. Numbers
 * without a usable row fall back on the module-wide default, then on the system's ANSI page. The
 * code page converter does the actual work; multiByteToWide adds loss reporting and the repair of
 * zero units on the way in, and deliver measures, allocates or fills for both directions. The
 * default is the only state that changes, and changing it alters how such numbers convert from
 * then on.
 */
#include "core/encodings/text_encoding.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/encodings/code_page_converter.h"
#include "core/memory/memory_reserve.h"

namespace trellion {
namespace {

// Five rows a line; the comment gives the first index of the line.
constexpr TextEncodingRow kTextEncodings[kTextEncodingCount] = {
    {0, 0},     {0, 0},     {10000, 1}, {1252, 1},  {10006, 1},  // 0
    {1251, 1},  {0, 0},     {0, 0},     {0, 0},     {65001, 0},  // 5
    {874, 1},   {949, 1},   {852, 1},   {1253, 1},  {10001, 1},  // 10
    {10002, 1}, {10003, 1}, {10004, 1}, {10005, 1}, {10006, 1},  // 15
    {10009, 1}, {10010, 1}, {10011, 1}, {10012, 1}, {10013, 1},  // 20
    {10014, 1}, {10015, 1}, {10016, 1}, {10017, 1}, {10018, 1},  // 25
    {10019, 1}, {10020, 1}, {10021, 1}, {10022, 1}, {10023, 1},  // 30
    {10024, 1}, {10025, 1}, {10026, 1}, {10027, 1}, {10028, 1},  // 35
    {10029, 1}, {0, 0},     {0, 0},     {0, 0},     {0, 0},      // 40
    {10081, 1}, {10082, 1}, {10079, 1}, {10010, 1}, {0, 0},      // 45
    {0, 0},     {0, 0},     {0, 0},     {0, 0},     {0, 0},      // 50
    {0, 0},     {0, 0},     {28591, 0}, {28592, 0}, {28593, 0},  // 55
    {28594, 0}, {28595, 0}, {28596, 0}, {28597, 0}, {28598, 0},  // 60
    {28599, 0}, {28600, 0}, {28603, 0}, {28604, 0}, {28605, 0},  // 65
    {0, 0},     {437, 1},   {737, 1},   {775, 1},   {850, 1},    // 70
    {851, 1},   {855, 1},   {857, 1},   {860, 1},   {861, 1},    // 75
    {862, 1},   {863, 1},   {864, 1},   {865, 1},   {866, 1},    // 80
    {869, 1},   {932, 1},   {936, 1},   {950, 1},   {1250, 1},   // 85
    {1254, 1},  {1255, 1},  {1256, 1},  {1257, 1},  {1258, 1},   // 90
    {1361, 1},  {0, 0},     {0, 0},     {0, 0},     {0, 0},      // 95
    {0, 0},     {0, 0},     {0, 0},     {0, 0},     {0, 0},      // 100
    {0, 0},     {54936, 1}, {0, 0},     {0, 0},     {0, 0},      // 105
    {0, 0},     {0, 0},     {50220, 1}, {0, 0},     {0, 0},      // 110
    {0, 0},     {50227, 1}, {0, 0},     {50225, 1}, {0, 0},      // 115
    {0, 0},     {0, 0},     {0, 0},     {0, 0},     {20866, 1},  // 120
    {0, 0},     {52936, 1}, {0, 0},     {0, 0},     {21866, 1},  // 125
    {0, 0},     {0, 0},     {0, 0},     {0, 0},     {0, 0},      // 130
};

constexpr std::uint32_t kUtf8CodePage = 65001;

int defaultEncoding = kFallbackTextEncoding;

bool holdsZeroByte(std::string_view bytes) {
    return bytes.find('\0') != std::string_view::npos;
}

// Stores a conversion's result the way the measure-then-allocate pattern asks:
// no pointer measures, a null pointer gets a new block, a buffer is filled
// within its capacity (0: unbounded).
template <typename Unit>
int deliver(const std::basic_string<Unit>& result, Unit** destination, int capacity,
            bool fromOutsideData) {
    const int count = static_cast<int>(result.size());
    // An empty result leaves *destination as it was, so a null pointer stays null and no empty
    // block is made.
    if (destination == nullptr || count == 0) {
        return count;
    }
    // The block holds exactly the converted units. No terminator is added, so callers must keep
    // the returned count.
    if (*destination == nullptr) {
        const std::size_t bytes = result.size() * sizeof(Unit);
        void* block = fromOutsideData ? allocFromOutsideData(bytes) : allocWithReserve(bytes, 0);
        if (block == nullptr) {
            return 0;
        }
        std::memcpy(block, result.data(), bytes);
        *destination = static_cast<Unit*>(block);
        return count;
    }
    // All or nothing: 5 units for a capacity of 4 write nothing and return 0.
    if (capacity != 0 && count > capacity) {
        return 0;
    }
    std::memcpy(*destination, result.data(), result.size() * sizeof(Unit));
    return count;
}

// The whole conversion of multiByteToWide, before it is stored.
std::optional<std::u16string> decodeWithLossyFlag(std::uint32_t codePage, std::string_view bytes,
                                                  int* lossy) {
    if (!codePageAvailable(codePage)) {
        if (lossy != nullptr) {
            *lossy = 1;
        }
        return std::nullopt;
    }
    // UTF-8 refuses the other flags but does check for invalid input.
    const bool checks = codePageTakesNoFlags(codePage) == 0 || codePage == kUtf8CodePage;
    // A flag that is already 1 has nothing more to learn from a strict pass, which is then
    // skipped.
    if (lossy != nullptr && *lossy != 1 && checks) {
        if (auto strict = decodeCodePage(codePage, bytes, true)) {
            return strict;
        }
        *lossy = 1;
    }
    return decodeCodePage(codePage, bytes, false);
}

}  // namespace

std::span<const TextEncodingRow, kTextEncodingCount> textEncodingTable() {
    return kTextEncodings;
}

// With the table as it stands this finds row 3, the same as the fallback.
int currentTextLanguageIndex() {
    for (int i = 0; i < kTextEncodingCount; ++i) {
        if (kTextEncodings[i].codePage == kSystemAnsiCodePage) {
            return i;
        }
    }
    return kFallbackTextEncoding;
}

int defaultTextEncoding() {
    return defaultEncoding;
}

// Stores any number unchecked; textEncodingCodePage checks the range when it reads it.
void setDefaultTextEncoding(int encoding) {
    defaultEncoding = encoding;
}

std::uint32_t textEncodingCodePage(int encoding) {
    // Encoding 5 gives 1251 from its own row. Encoding 8 has no code page and 200 is out of range,
    // so with default 3 both give 1252.
    if (encoding > 0 && encoding < kTextEncodingCount && kTextEncodings[encoding].codePage != 0) {
        return kTextEncodings[encoding].codePage;
    }
    // A default without a code page of its own (start-up may pick any row
    // below 8) stands for the system's ANSI code page.
    if (defaultEncoding > 0 && defaultEncoding < kTextEncodingCount &&
        kTextEncodings[defaultEncoding].codePage != 0) {
        return kTextEncodings[defaultEncoding].codePage;
    }
    return kSystemAnsiCodePage;
}

bool textEncodingConvertible(int encoding) {
    // Looks at the row itself rather than calling textEncodingCodePage, whose fallback would make
    // a row without a code page seem convertible.
    if (encoding < 0 || encoding >= kTextEncodingCount || kTextEncodings[encoding].codePage == 0) {
        return false;
    }
    char16_t probe[2];
    int lossy = 0;
    // One byte goes in, and exactly one unit must come out with no loss.
    return multiByteToWide(probe, 1, kTextEncodings[encoding].codePage, "a", 2, &lossy) == 1 &&
           lossy == 0;
}

// Decoding uses this to decide whether a strict pass is made, and encoding to decide whether
// substitutions are reported.
int codePageTakesNoFlags(std::uint32_t codePage) {
    switch (codePage) {
        case 42:
        case 50220:
        case 50221:
        case 50222:
        case 50225:
        case 50227:
        case 50229:
        case 52936:
        case 54936:
        case 65000:
        case 65001:
            return 1;
        default:
            return codePage >= 57002 && codePage <= 57011 ? 1 : 0;
    }
}

int multiByteToWide(char16_t* destination, int byteCount, std::uint32_t codePage, const char* bytes,
                    int capacity, int* lossy) {
    if (byteCount <= 0) {
        return 0;
    }
    const std::string_view source(bytes, static_cast<std::size_t>(byteCount));
    auto converted = decodeWithLossyFlag(codePage, source, lossy);
    if (!converted) {
        return 0;
    }
    std::u16string& text = *converted;
    // Measuring returns before the repairs below. They replace units without adding or removing
    // any, so the count holds, but a loss they would report is not seen here.
    if (destination == nullptr) {
        return static_cast<int>(text.size());
    }
    // A capacity of 0 refuses any text here; it does not mean unbounded as it does in deliver.
    if (static_cast<int>(text.size()) > capacity) {
        return 0;
    }
    bool lost = false;
    // No zero byte went in, so a zero unit is a translation that would end the text early for a
    // reader that stops at zero.
    if (!holdsZeroByte(source)) {
        for (char16_t& unit : text) {
            if (unit == 0) {
                unit = u'?';
                lost = true;
            }
        }
    } else if (source.back() == '\0' && !text.empty() && text.back() != 0) {
        // The input counted its terminator, so the result must end in one too. It overwrites the
        // last unit, which keeps the count within the capacity checked above.
        text.back() = 0;
        lost = true;
    }
    if (lost && lossy != nullptr) {
        *lossy = 1;
    }
    std::memcpy(destination, text.data(), text.size() * sizeof(char16_t));
    return static_cast<int>(text.size());
}

int encodedTextToWide(int encoding, int capacity, const char* bytes, int byteCount,
                      char16_t** destination, int* lossy) {
    if (lossy != nullptr) {
        *lossy = 0;
    }
    const std::uint32_t codePage = textEncodingCodePage(encoding);
    // If this pass sets the lossy flag, the second call below skips the strict attempt and repeats
    // the same lenient conversion, so its result fits the measure.
    const int measure = multiByteToWide(nullptr, byteCount, codePage, bytes, 0, lossy);
    if (destination == nullptr || measure == 0) {
        return measure;
    }
    // Converting again applies the zero-unit repairs of a real destination.
    std::u16string text(static_cast<std::size_t>(measure), u'\0');
    const int made = multiByteToWide(text.data(), byteCount, codePage, bytes, measure, lossy);
    text.resize(static_cast<std::size_t>(made));
    return deliver(text, destination, capacity, true);
}

int wideToEncodedText(int encoding, const char16_t* text, int unitCount, char** destination,
                      int capacity, int* usedDefault) {
    if (usedDefault != nullptr) {
        *usedDefault = 0;
    }
    if (unitCount <= 0) {
        return 0;
    }
    const std::uint32_t codePage = textEncodingCodePage(encoding);
    const auto encoded =
        encodeCodePage(codePage, std::u16string_view(text, static_cast<std::size_t>(unitCount)));
    if (!encoded) {
        if (usedDefault != nullptr) {
            *usedDefault = 1;
        }
        return 0;
    }
    // Pages that refuse flags still get substitutes, but silently: an unpaired surrogate becomes
    // U+FFFD in UTF-8 and the flag stays 0.
    if (usedDefault != nullptr && codePageTakesNoFlags(codePage) == 0 && encoded->usedDefault) {
        *usedDefault = 1;
    }
    // Even a measuring call has run the whole conversion by now, so its used-default flag is
    // already final.
    return deliver(encoded->bytes, destination, capacity, false);
}

}  // namespace trellion
