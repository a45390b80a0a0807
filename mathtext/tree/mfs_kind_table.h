// mfsKindTable: one row per node kind, in kind order, through which every
// behaviour of a formatted-text node is dispatched. Slots a kind does not
// have stay null; callers test before calling.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/styles/mfs_text_style.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct DrawContext;
struct MfsDrawState;
struct MfsRangeVisitor;
struct MfsCaretCursor;
struct MfsLineSplitter;
struct MfsMarkupReader;
struct MfsMarkupWriter;
struct MfsWriteOptions;
struct Point16;

// Kind flag word.
// The kind's end is the end of its last child (row, lines, style).
inline constexpr std::uint32_t kMfsEndsWithLastChild = 1;
// Caret movement flows through the kind from one neighbour into the next
// (row, style, text, symbol).
inline constexpr std::uint32_t kMfsInlineCaretFlow = 2;
// The kind only groups its children (row, style).
inline constexpr std::uint32_t kMfsGrouping = 4;

// Edge classes.
inline constexpr int kMfsEdgeCentred = 0;
inline constexpr int kMfsEdgeTextLike = 1;
// Sides asked of edgeClass.
inline constexpr int kMfsRightEdge = 0;
inline constexpr int kMfsLeftEdge = 1;

struct MfsKindRow {
    std::size_t recordSize;  // header and tail
    std::uint32_t flags;

    // 1: kMfsEdgeTextLike or kMfsEdgeCentred, with the reference ascent of
    // the edge; on the right edge `extra` gains the vertical offsets down to
    // the node that carries it.
    int (*edgeClass)(const MfsNode* node, int side, std::int32_t* extra, std::int32_t* ascent);
    // 2: sets the box and caret stops and places the children; nonzero when
    // width, overhang, ascent, descent or caret stops changed.
    int (*measure)(MfsNode* node, DrawContext* context);
    // 3
    void (*draw)(MfsNode* node, MfsDrawState* state);
    // 4: fills the tail of a new node; 0 makes creation fail.
    int (*init)(MfsNode* node);
    // 5: frees what the tail owns.
    void (*release)(MfsNode* node);
    // 6
    int (*visitRange)(MfsNode* node, MfsRangeVisitor* visitor);
    // 7
    int (*caretAtPoint)(MfsCaretCursor* cursor, MfsRangeVisitor* visitor, const Point16* point,
                        std::int32_t* out);
    // 8: caret index, counted from the root, at which the child begins.
    std::int32_t (*caretOffsetOfChild)(const MfsNode* node, const MfsNode* child);
    // 9: the style handed to a child (style node and scripts).
    void (*childStyle)(const MfsNode* node, const MfsNode* child, const MfsTextStyle* inherited,
                       MfsTextStyle* out);
    // 10: tidies the node after edits; returns the node standing in its place.
    MfsNode* (*normalize)(MfsNode* node, const MfsTextStyle* style);
    // 11: a new instance for the editor, each slot holding a text "?".
    MfsNode* (*makeTemplate)(MfsNode** firstSlot, MfsNode** lastSlot, MfsNode** caretSlot);
    // 12: reads the body after the tag; a reader result code (mfs_markup.h).
    int (*readMarkup)(int kind, MfsNode** node, MfsNode* parent, MfsMarkupReader* reader);
    // 13: writes what follows the tag.
    void (*writeParams)(const MfsNode* node, MfsMarkupWriter* writer);
    // 14: UTF-8 plain text into out (null: only counts); the byte count.
    std::size_t (*writePlain)(const MfsNode* node, char* out, MfsWriteOptions* options);
    // 15: copies the tail; 0 makes the copy fail.
    int (*copyTail)(MfsNode* newNode, const MfsNode* oldNode);
    // 16
    int (*hasOperator)(const MfsNode* node);
    // 17: nonzero where the children are fixed slots.
    int (*holdsSlots)(const MfsNode* parent, const MfsNode* child);
    // 18
    int (*splitAtWidth)(MfsNode* node, MfsLineSplitter* splitter);
    // 19
    std::int32_t (*countCarets)(const MfsNode* node);

    // Lines measure their own children (the measuring walk leaves them alone).
    int measuresOwnChildren;
    char tag;
};

extern const MfsKindRow mfsKindTable[kMfsKindCount];

// The row of a node's kind. Kinds come from the node's own record, which
// only this folder's code makes.
inline const MfsKindRow& mfsKindRow(const MfsNode* node) {
    return mfsKindTable[node->kind];
}

// The number of children each fixed-slot kind holds, 0 for the others.
int mfsSlotCount(int kind);

}  // namespace trellion
