/*
 * Reads markup into a node tree by recursive descent. parseMfsMarkup sets up a reader over 8-bit
 * or UTF-16 text, and parseMfsNode finds the kind by its tag and hands the body to that kind's
 * readMarkup, which comes back here for nested elements. All of them move the one position in the
 * shared reader and look at the text through mfsPeek. Results are ordered by severity: up to
 * kMfsParseTolerated reading goes on, and above it the node being read is freed and the failure
 * handed up.
 */
#include "mathtext/markup/mfs_markup_reader.h"

#include <cstring>
#include <string_view>

#include "core/encodings/code_page_converter.h"
#include "core/encodings/text_encoding.h"
#include "core/memory/memory_reserve.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

constexpr std::uint32_t kHexCeiling = 0xFFFFFFFFu;

// The kind whose tag comes first in kind order, or -1.
int kindOfTag(int tag) {
    for (int kind = 0; kind < kMfsKindCount; ++kind) {
        if (mfsKindTable[kind].tag == tag) {
            return kind;
        }
    }
    return -1;
}

}  // namespace

MfsMarkupUnits::~MfsMarkupUnits() {
    // For UTF-16 markup owned stays null, because units then points into the caller's text, which
    // is not freed here.
    freeWithReserve(owned);
}

int mfsPeek(const MfsMarkupReader& reader, std::size_t ahead) {
    // Comparing with the remaining count avoids a sum that could wrap. It relies on the position
    // not being past the end.
    if (ahead >= mfsRemaining(reader)) {
        return kMfsEndOfMarkup;
    }
    const std::size_t at = reader.position + ahead;
    if (reader.wide != nullptr) {
        const char16_t unit = reader.wide[at];
        // Cutting a unit to 8 bits instead would let U+013C pass for "<", which is 0x3C.
        return unit < 0x100 ? unit : kMfsNoCharacter;
    }
    return reader.bytes[at];
}

// The character must not be kMfsEndOfMarkup: that would match at the end and push the position
// past it.
bool mfsSkipIf(MfsMarkupReader& reader, int character) {
    if (mfsPeek(reader) != character) {
        return false;
    }
    ++reader.position;
    return true;
}

bool mfsIsHexDigit(int character) {
    return mfsHexDigitValue(character) >= 0;
}

int mfsHexDigitValue(int character) {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    // The end of the markup and kMfsNoCharacter land here too, so both end a run of digits.
    return -1;
}

std::uint32_t mfsReadHex(MfsMarkupReader& reader) {
    std::uint64_t value = 0;
    for (int digit = mfsHexDigitValue(mfsPeek(reader)); digit >= 0;
         digit = mfsHexDigitValue(mfsPeek(reader))) {
        // The value is at most 0x100000000 before this step, so 64 bits hold the product with room
        // to spare.
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > kHexCeiling) {
            value = std::uint64_t{kHexCeiling} + 1;  // stays above the ceiling however long the run
        }
        ++reader.position;
    }
    return value > kHexCeiling ? kHexCeiling : static_cast<std::uint32_t>(value);
}

bool mfsMarkupUnits(MfsMarkupReader& reader, std::size_t start, std::size_t count,
                    MfsMarkupUnits* out) {
    // The record keeps its null pointer and zero count, so callers must be ready for null units.
    if (count == 0) {
        return true;
    }
    if (reader.wide != nullptr) {
        // Borrowed from the markup, so valid only as long as the caller's buffer.
        out->units = reader.wide + start;
        out->count = static_cast<std::int32_t>(count);
        return true;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(reader.bytes + start), count);
    const std::uint32_t codePage = textEncodingCodePage(reader.options->encoding);
    auto text = decodeCodePage(codePage, bytes, true);
    // The second try accepts losses and the flag tells the caller so. If that fails as well the
    // run is empty, but the return is still true, since false stands for lack of memory alone.
    if (!text) {
        reader.options->lossy = 1;
        text = decodeCodePage(codePage, bytes, false);
        if (!text) {
            return true;
        }
    }
    if (text->empty()) {
        return true;
    }
    out->owned = static_cast<char16_t*>(allocFromOutsideData(text->size() * sizeof(char16_t)));
    if (out->owned == nullptr) {
        return false;
    }
    std::memcpy(out->owned, text->data(), text->size() * sizeof(char16_t));
    out->units = out->owned;
    out->count = static_cast<std::int32_t>(text->size());
    return true;
}

int parseMfsNode(MfsMarkupReader& reader, MfsNode** node, MfsNode* parent, MfsNode* after) {
    *node = nullptr;
    // The depth is raised around the readMarkup call below, so this test bounds how deep hostile
    // or damaged nesting can recurse.
    if (reader.depth >= kMfsMarkupDepthLimit || !mfsSkipIf(reader, '<')) {
        return kMfsParseSyntaxError;
    }
    const int kind = kindOfTag(mfsPeek(reader));
    if (kind < 0 || mfsKindTable[kind].readMarkup == nullptr) {
        return kMfsParseSyntaxError;
    }
    ++reader.position;
    ++reader.depth;
    MfsNode* made = nullptr;
    int result = mfsKindTable[kind].readMarkup(kind, &made, parent, &reader);
    --reader.depth;
    // The ">" is looked for only after a body that was read, so an earlier error is not replaced.
    if (result <= kMfsParseTolerated && !mfsSkipIf(reader, '>')) {
        result = kMfsParseSyntaxError;
    }
    if (result > kMfsParseTolerated) {
        // Children already hung under the failed node go with it.
        freeMfsTree(made);
        return result;
    }
    // A node that was given a parent while its body was read stays where it was put.
    if (made != nullptr && made->parent == nullptr && parent != nullptr) {
        adoptMfsChild(parent, made, after);
    }
    *node = made;
    return result;
}

int readMfsChildElements(MfsMarkupReader& reader, MfsNode* node) {
    int result = kMfsParseOk;
    // Starting from the present last child keeps any earlier children in front of the new ones.
    MfsNode* last = mfsLastChild(node);
    while (mfsPeek(reader) == '<') {
        MfsNode* child = nullptr;
        result = worseMfsResult(result, parseMfsNode(reader, &child, node, last));
        if (result > kMfsParseTolerated) {
            break;
        }
        if (child != nullptr && child->parent == node) {
            last = child;
        }
    }
    return result;
}

int skipMfsElements(MfsMarkupReader& reader) {
    int result = kMfsParseOk;
    while (mfsPeek(reader) == '<') {
        MfsNode* element = nullptr;
        result = worseMfsResult(result, parseMfsNode(reader, &element, nullptr));
        freeMfsTree(element);
        if (result > kMfsParseTolerated) {
            break;
        }
    }
    return result;
}

int parseMfsMarkup(MfsParseOptions* options, MfsNode** tree, const void* text, std::size_t length) {
    *tree = nullptr;
    MfsParseOptions defaults;
    MfsMarkupReader reader;
    reader.options = options != nullptr ? options : &defaults;
    if (text == nullptr) {
        return kMfsParseSyntaxError;
    }
    if (reader.options->encoding == kMfsUtf16Encoding) {
        reader.wide = static_cast<const char16_t*>(text);
        // The length is in units of the encoding, two bytes each here. A zero unit ends the markup
        // early, so the length may cover a terminator.
        const char16_t* zero = std::char_traits<char16_t>::find(reader.wide, length, u'\0');
        reader.end = zero != nullptr ? static_cast<std::size_t>(zero - reader.wide) : length;
    } else {
        reader.bytes = static_cast<const unsigned char*>(text);
        const void* zero = std::memchr(reader.bytes, 0, length);
        reader.end =
            zero != nullptr
                ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - reader.bytes)
                : length;
    }
    // Exactly one root element is read. Whatever follows its ">" is left unread and is no error.
    return parseMfsNode(reader, tree, nullptr);
}

}  // namespace trellion
