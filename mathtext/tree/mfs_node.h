// The formatted-text node: the record behind every displayed text. A node is
// a common header followed by a tail whose layout depends on its kind; all
// behaviour goes through the kind's row of mfsKindTable (mfs_kind_table.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/styles/mfs_text_style.h"

namespace trellion {

enum MfsKind : std::int32_t {
    kMfsRow = 0,
    kMfsLines = 1,
    kMfsParens = 2,
    kMfsBrackets = 3,
    kMfsBraces = 4,
    kMfsBars = 5,
    kMfsRadical = 6,
    kMfsText = 7,
    kMfsFraction = 8,
    kMfsStyle = 9,
    kMfsSuperscript = 10,
    kMfsSymbol = 11,
    kMfsSubscript = 12,
    kMfsEmpty = 13,
    kMfsPlaceholder = 14,  // markup only: never made into a node
    kMfsChoice = 15,
    kMfsForeign = 16,  // markup only: the reader makes an empty slot instead
    kMfsCustom = 17,
    kMfsOverMark = 18,
};
inline constexpr int kMfsKindCount = 19;

// Dirty states: what measuring must still do.
inline constexpr std::int32_t kMfsMeasured = 0;
inline constexpr std::int32_t kMfsDirtySelf = 1;
inline constexpr std::int32_t kMfsDirtyBelow = 2;

// The value line wrapping puts on an empty slot left on one side of a split
// text run; a style node over such a slot survives normalising.
inline constexpr std::int32_t kMfsSplitSlotValue = -3;

struct MfsNode {
    std::int32_t kind;
    MfsNode* firstChild;
    MfsNode* nextSibling;
    // Kind-specific: the choice node's extra number, kMfsSplitSlotValue.
    std::int32_t value;
    std::int32_t dirty;               // kMfsMeasured, kMfsDirtySelf or kMfsDirtyBelow
    std::int32_t measuredChildCount;  // children at the last measuring
    MfsNode* parent;
    std::int32_t stale;  // re-linked here or below: the normalising pass must visit
    // Origin relative to the parent's origin, set by the parent's measuring.
    std::int16_t offsetX;
    std::int16_t offsetY;
    // The box, with the origin on the baseline at the left edge.
    std::int32_t width;
    std::int32_t overhang;         // ink beyond the advance, to the right
    std::int32_t referenceAscent;  // aligns neighbours (the font ascent of text)
    std::int32_t ascent;
    std::int32_t descent;
    std::int32_t caretStops;  // caret positions contributed to the parent
};

// Tails, one per family of kinds. Every tail is a plain record the allocation
// starts zeroed; a kind's `init` sets what differs from zero.

// Brackets, bars, radical and over-mark.
struct MfsBracketTail {
    std::int32_t mode;  // 0 strokes, 1 font glyphs at the text size, 2 stretched glyphs
    std::int32_t glyphWidth;
    std::int32_t overMark;  // the over-mark node's code (2 to 6)
    std::int32_t signHeight;
    std::int32_t rule;  // rule thickness, or the glyph depth of stretched glyphs
    std::int32_t innerGap;
    std::int32_t outerGap;
    std::int32_t strokeWidth;
    std::int32_t headRoom;
};

struct MfsFractionTail {
    std::int32_t rule;
    std::int32_t margin;
};

// Text run, empty slot (and the foreign kind).
struct MfsTextTail {
    char16_t* text;  // owned, zero-terminated, or null
    std::int32_t length;
    std::int32_t capacity;
    // The text measuring's classification of the run; 1 not yet classified.
    std::uint32_t classWord;
};
inline constexpr std::uint32_t kMfsUnclassifiedRun = 1;

// Line alignment.
inline constexpr std::int32_t kMfsAlignLeft = 0;
inline constexpr std::int32_t kMfsAlignCentre = 1;
inline constexpr std::int32_t kMfsAlignRight = 2;

// Line-break marks: 0 hard, 1 a soft break that removed nothing, else the
// character the soft break removed.
inline constexpr std::uint16_t kMfsHardBreak = 0;
inline constexpr std::uint16_t kMfsSoftBreak = 1;

// Wrap widths: 0 no wrapping, -1 wrap to the width of the next measuring.
inline constexpr std::int32_t kMfsWrapAtNextMeasure = -1;

struct MfsLinesTail {
    std::int32_t alignment;
    std::int32_t wrapWidth;
    std::int32_t grow;  // 1: the wrap width grows to a line that cannot be broken
    std::int32_t markCapacity;
    std::int32_t markCount;
    std::uint16_t* marks;  // one per line; present only while wrapping
};
inline constexpr std::int32_t kMfsMarkGrowth = 32;

struct MfsStyleTail {
    MfsTextStyle style;
};

struct MfsSymbolTail {
    std::int32_t code;
};

struct MfsAlternative {
    MfsNode* tree;
    std::int32_t hidden;  // must be measured whole when shown next
};

// Alternatives are owned trees, not children.
struct MfsChoiceTail {
    std::int32_t current;  // 1-based; 0 none
    std::int32_t capacity;
    std::int32_t count;
    MfsAlternative* alternatives;
};
inline constexpr std::int32_t kMfsChoiceGrowth = 5;

struct DrawContext;
struct MfsDrawState;

// A custom inline node: its behaviour is its owner's.
struct MfsCustomTail {
    std::int32_t leftEdgeClass;  // 1 text-like, 0 centred
    std::int32_t rightEdgeClass;
    int (*measure)(MfsNode* node, DrawContext* context);  // null keeps the box
    void (*draw)(MfsNode* node, MfsDrawState* state);
    // A temporary tree standing for the node in markup and plain text; the
    // caller frees it. Null: none.
    MfsNode* (*tree)(MfsNode* node);
    void (*release)(MfsNode* node);
    int (*copy)(MfsNode* newNode, const MfsNode* oldNode);
    std::intptr_t client[4];
};

template <typename T>
inline constexpr bool kIsMfsTail =
    std::is_same_v<T, MfsBracketTail> || std::is_same_v<T, MfsFractionTail> ||
    std::is_same_v<T, MfsTextTail> || std::is_same_v<T, MfsLinesTail> ||
    std::is_same_v<T, MfsStyleTail> || std::is_same_v<T, MfsSymbolTail> ||
    std::is_same_v<T, MfsChoiceTail> || std::is_same_v<T, MfsCustomTail>;

// The tail right after the header. The caller knows the kind; the kind's
// record size (mfsKindTable) covers T.
template <typename T>
T* mfsTail(MfsNode* node) {
    static_assert(kIsMfsTail<T> && std::is_trivially_copyable_v<T>);
    static_assert(alignof(T) <= alignof(MfsNode) && sizeof(MfsNode) % alignof(T) == 0);
    return reinterpret_cast<T*>(reinterpret_cast<std::byte*>(node) + sizeof(MfsNode));
}
template <typename T>
const T* mfsTail(const MfsNode* node) {
    return mfsTail<T>(const_cast<MfsNode*>(node));
}

}  // namespace trellion
