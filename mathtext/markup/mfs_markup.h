// MfsMarkup: the text form of a formatted-text tree, one element per node
// ("<" tag parameters children ">"). Documents, the formatted-text clipboard
// format and the resource templates carry it, as UTF-16 or as 8-bit text in a
// text encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

// Reader results. They are not result codes: each caller maps them.
inline constexpr int kMfsParseOk = 0;
inline constexpr int kMfsParseTolerated = 1;  // an oddity was passed over
inline constexpr int kMfsParseNoMemory = 2;
inline constexpr int kMfsParseSyntaxError = 3;

// The text encoding that means UTF-16 markup.
inline constexpr int kMfsUtf16Encoding = 8;
// The 8-bit encoding of "8-bit options" (Windows Western).
inline constexpr int kMfsDefault8BitEncoding = 3;

// Elements nest at most this deep; deeper markup is a syntax error, so no
// walk over a tree read from outside runs out of stack.
inline constexpr int kMfsMarkupDepthLimit = 500;

struct MfsParseOptions;
struct MfsWriteOptions;

// Resolves a placeholder: makes its node (or a subtree) under the parent (or
// unlinked) and answers a reader result. The name is given as UTF-16.
using MfsPlaceholderCallback = int (*)(MfsNode** node, const char16_t* name, int count,
                                       MfsNode* parent, MfsParseOptions* options);
using MfsFontIdMapper = std::int16_t (*)(std::int16_t fontId);

// Parse flags.
inline constexpr std::uint32_t kMfsKeepStoredWrapWidth = 0x1;
inline constexpr std::uint32_t kMfsIgnoreLineWrapData = 0x2;

struct MfsParseOptions {
    MfsPlaceholderCallback placeholder = nullptr;  // null: placeholders become empty slots
    MfsFontIdMapper fontIdMapper = nullptr;        // applied to every P value read
    int encoding = kMfsUtf16Encoding;
    int lossy = 0;  // set to 1 when an 8-bit run did not convert without loss
    std::uint32_t flags = 0;
};

// The options for 8-bit markup in Windows Western, with no callbacks.
inline MfsParseOptions mfs8BitParseOptions() {
    MfsParseOptions options;
    options.encoding = kMfsDefault8BitEncoding;
    return options;
}

// Reads one element from the start of the text: `length` units (UTF-16) or
// bytes (8-bit, by the options' encoding), ending earlier at a zero unit.
// Nothing after the element's closing ">" is looked at. Null options: UTF-16
// with no callbacks or flags. On 2 or 3 the tree is null and nothing is left.
int parseMfsMarkup(MfsParseOptions* options, MfsNode** tree, const void* text, std::size_t length);
inline int parseMfsMarkup(MfsParseOptions* options, MfsNode** tree, std::u16string_view text) {
    return parseMfsMarkup(options, tree, text.data(), text.size());
}

// Writer flags.
inline constexpr std::uint32_t kMfsWritePlainText = 0x1;
inline constexpr std::uint32_t kMfsWriteWithoutStyles = 0x2;
inline constexpr std::uint32_t kMfsWriteLinesAsRows = 0x4;
inline constexpr std::uint32_t kMfsWriteResolveChoices = 0x8;
inline constexpr std::uint32_t kMfsWriteQuoteRuns = 0x10;
inline constexpr std::uint32_t kMfsWriteLostCharacters = 0x20;  // set by the writer
inline constexpr std::uint32_t kMfsWriteAsciiSymbols = 0x40;
inline constexpr std::uint32_t kMfsWriteHyphenMinus = 0x80;
inline constexpr std::uint32_t kMfsWriteEscapedRuns = 0x100;

// Writes one node itself when it answers nonzero: `out` is the output
// position (char16_t or char by the encoding) or null when only counting;
// *length is what it wrote. The node's subtree is then skipped.
using MfsNodeWriter = int (*)(const MfsNode* node, void* out, std::size_t* length,
                              MfsWriteOptions* options);

struct MfsWriteOptions {
    MfsFontIdMapper fontIdMapper = nullptr;  // applied to every P value written
    MfsNodeWriter nodeWriter = nullptr;
    std::uint32_t flags = 0;
    int encoding = kMfsUtf16Encoding;
};

// Writes the tree (its own parent and siblings ignored) and answers the
// number of units (UTF-16) or bytes written; with a null buffer it only
// counts. No terminating zero. Null options: UTF-16, no callbacks, no flags.
// With kMfsWritePlainText the tree goes out as UTF-8 plain text instead.
std::size_t writeMfsMarkup(const MfsNode* tree, void* buffer, MfsWriteOptions* options);

}  // namespace trellion
