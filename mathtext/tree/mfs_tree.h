// Building, copying, re-linking and freeing formatted-text trees, and the two
// marks every node keeps: dirty (what measuring must visit) and stale (what
// the normalising pass must visit). Creating routines answer null (or 0) when
// memory runs out and leave nothing allocated.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "core/styles/mfs_text_style.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

// A node of the kind with the value, stale and dirty, appended to the parent
// when one is given. Every field starts at zero; the kind's init fills the
// tail. Null when memory runs out or init fails.
MfsNode* newMfsNode(int kind, MfsNode* parent, std::int32_t value);
// Frees the node and its subtree, unlinking it from its parent (the parent
// and its ancestors become stale, the parent dirty). Null does nothing.
void freeMfsTree(MfsNode* node);
// Links the node as the parent's last child; returns the parent, or the node
// itself when there is no parent. Marks nothing.
MfsNode* appendMfsChild(MfsNode* parent, MfsNode* node);
// Links a node made on its own as the parent's last child, as newMfsNode
// would have: the node dirty, its new ancestors marked below it. `after`, a
// child of the parent (or null), is where the search for the end starts.
void adoptMfsChild(MfsNode* parent, MfsNode* node, MfsNode* after = nullptr);
// The new node takes the old one's place; the old one becomes its child.
void wrapMfsNode(MfsNode* oldNode, MfsNode* newNode);
// Puts the new node (or nothing) in the old node's place under the parent;
// the old node is left unlinked.
void replaceMfsChild(MfsNode* oldNode, MfsNode* newNode, MfsNode* parent);
// Moves the children from `first` up to (not including) `end` to the end of
// `to`'s children, as one chain that keeps its measures: both parents are
// marked dirty and stale, the moved nodes are not.
void moveMfsChildren(MfsNode* from, MfsNode* first, MfsNode* end, MfsNode* to);
// Splices the node's children into its place and frees the node alone.
void dissolveMfsNode(MfsNode* node);
// Puts a new row in the existing node's place, holding the existing node and
// the new one before or after it. 0 when the row cannot be made.
int joinIntoMfsRow(MfsNode* newNode, MfsNode* existing, bool before);
// A row holding one empty slot, appended to the parent when one is given.
MfsNode* newMfsRowWithEmpty(MfsNode* parent);
// A style node with the style, holding such a row; returns the row and gives
// the style node. Null (and a null style node) when memory runs out.
MfsNode* newStyledMfsRow(MfsNode* parent, const MfsTextStyle& style, MfsNode** styleNode);

// Deep copy, unlinked; null for null or when memory runs out.
MfsNode* copyMfsTree(const MfsNode* node);
// One node and its tail, without children.
MfsNode* copyMfsNodeOnly(const MfsNode* node);

void markMfsDirty(MfsNode* node);
// Every node of the subtree, children before their parent.
void markMfsTreeDirty(MfsNode* node);
// The node and every ancestor.
void markMfsStale(MfsNode* node);
// Recounts the caret stops of a dirty subtree that is not measured yet.
void recountMfsCarets(MfsNode* node);

// The tidying pass after edits; returns the node that stands in the given
// node's place. A null style stands for all zeros.
MfsNode* normalizeMfsTree(MfsNode* node, const MfsTextStyle* inherited);

// The node's box in the coordinates of its root; false for null or when the
// node or an ancestor is dirty.
bool mfsNodeBoxInRoot(const MfsNode* node, Rect16* box);
// The first child at which the caret lies before the running total of caret
// stops (starting from base); null at or beyond the last total.
MfsNode* mfsChildAtCaret(const MfsNode* node, std::int32_t caret, std::int32_t base);

struct BracketPair {
    char16_t left;
    char16_t right;
};
BracketPair bracketCharacters(int kind);

// The number of children.
int mfsChildCount(const MfsNode* node);
// The last child, or null.
MfsNode* mfsLastChild(const MfsNode* node);

}  // namespace trellion
