/*
 * Builds, links, copies and frees the nodes of a math tree, and keeps the two marks that later
 * passes go by. Children form a singly linked list with pointers back to the parent, so taking a
 * node out means walking its parent's list. The dirty mark says that measurements are out of date;
 * it is set on the changed node and passed up in a weaker form. The stale mark says that
 * normalising is due, and markMfsStale carries it up to the root. Both travel along parent links,
 * so the order of linking and marking matters. Record sizes and the handling of tails come from
 * the kind table.
 */
#include "mathtext/tree/mfs_tree.h"

#include <cstring>
#include <new>

#include "core/memory/memory_reserve.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

// State 2 on every ancestor up to the first that is already dirty.
void markAncestorsDirty(MfsNode* node) {
    // Stopping early counts on the ancestors of a dirty node being dirty already; it keeps
    // repeated changes in one place cheap.
    for (MfsNode* up = node->parent; up != nullptr && up->dirty == kMfsMeasured; up = up->parent) {
        up->dirty = kMfsDirtyBelow;
    }
}

// The link in the parent's child list that points at the node (the list's
// end when the node is not in it).
MfsNode** linkTo(MfsNode* parent, const MfsNode* node) {
    MfsNode** link = &parent->firstChild;
    while (*link != nullptr && *link != node) {
        link = &(*link)->nextSibling;
    }
    return link;
}

// Puts `replacement` (or nothing) where the node stood in its parent's list
// and clears the node's links; marks nothing.
void unlinkMfsNode(MfsNode* node, MfsNode* replacement = nullptr) {
    if (MfsNode* parent = node->parent) {
        MfsNode** link = linkTo(parent, node);
        // linkTo gives the list's end when the node is not found; then the list stays as it is,
        // and only the node's own links are cleared.
        if (*link == node) {
            if (replacement != nullptr) {
                replacement->parent = parent;
                replacement->nextSibling = node->nextSibling;
                *link = replacement;
            } else {
                *link = node->nextSibling;
            }
        }
    }
    node->parent = nullptr;
    node->nextSibling = nullptr;
}

void releaseAndFree(MfsNode* node) {
    // The tail's memory goes first, while the record that points to it still exists. Children are
    // not looked at, so the caller must have freed or moved them.
    if (const auto release = mfsKindRow(node).release) {
        release(node);
    }
    freeWithReserve(node);
}

// Frees every descendant, deepest first, without recursion and without
// marking: they all go.
void freeDescendants(MfsNode* root) {
    MfsNode* node = root->firstChild;
    while (node != nullptr && node != root) {
        // With children a (holding b) and c under the root, the walk goes down to b, frees it,
        // returns to a, now a leaf, frees it, then c, and ends on reaching the root.
        if (node->firstChild != nullptr) {
            node = node->firstChild;
            continue;
        }
        // A leaf, always its parent's first child.
        MfsNode* parent = node->parent;
        // Both links are read before the node is freed. Without a sibling the parent comes next,
        // its child list empty by then.
        MfsNode* next = node->nextSibling != nullptr ? node->nextSibling : parent;
        parent->firstChild = node->nextSibling;
        releaseAndFree(node);
        node = next;
    }
    root->firstChild = nullptr;
}

}  // namespace

MfsNode* newMfsNode(int kind, MfsNode* parent, std::int32_t value) {
    if (kind < 0 || kind >= kMfsKindCount) {
        return nullptr;
    }
    const MfsKindRow& row = mfsKindTable[kind];
    void* block = allocWithReserve(row.recordSize, kAllocZero);
    if (block == nullptr) {
        return nullptr;
    }
    auto* node = new (block) MfsNode{};
    node->kind = kind;
    node->value = value;
    node->stale = 1;
    // A failing init must leave nothing allocated behind, because only the block is freed here and
    // release is not called.
    if (row.init != nullptr && row.init(node) == 0) {
        freeWithReserve(block);
        return nullptr;
    }
    // Linked before it is marked, so that the mark reaches the new ancestors.
    appendMfsChild(parent, node);
    markMfsDirty(node);
    return node;
}

void freeMfsTree(MfsNode* node) {
    if (node == nullptr) {
        return;
    }
    freeDescendants(node);
    // Done while the node is still linked, since the mark climbs by its parent pointer.
    markMfsDirty(node);
    if (MfsNode* parent = node->parent) {
        unlinkMfsNode(node);
        markMfsStale(parent);
        markMfsDirty(parent);
    }
    releaseAndFree(node);
}

MfsNode* appendMfsChild(MfsNode* parent, MfsNode* node) {
    if (parent == nullptr) {
        return node;
    }
    MfsNode** link = &parent->firstChild;
    while (*link != nullptr) {
        link = &(*link)->nextSibling;
    }
    *link = node;
    node->parent = parent;
    // Cuts off whatever followed the node, so a chain has to be added one node at a time.
    node->nextSibling = nullptr;
    return parent;
}

void adoptMfsChild(MfsNode* parent, MfsNode* node, MfsNode* after) {
    // `after` only shortens the walk to the end of the list: the node becomes the last child, not
    // the one right behind `after`.
    if (parent != nullptr && after != nullptr && after->parent == parent) {
        while (after->nextSibling != nullptr) {
            after = after->nextSibling;
        }
        after->nextSibling = node;
        node->parent = parent;
        node->nextSibling = nullptr;
    } else {
        appendMfsChild(parent, node);
    }
    // Set directly, because markMfsDirty returns at once for a node that is already dirty, as a
    // new one is, and its new ancestors would not be marked.
    node->dirty = kMfsDirtySelf;
    markAncestorsDirty(node);
}

void wrapMfsNode(MfsNode* oldNode, MfsNode* newNode) {
    // Kept here because unlinkMfsNode clears it. The parent then needs a mark of its own: a new
    // wrapper is dirty already, so marking that would stop short of it.
    MfsNode* parent = oldNode->parent;
    newNode->parent = nullptr;
    newNode->nextSibling = nullptr;
    unlinkMfsNode(oldNode, newNode);
    appendMfsChild(newNode, oldNode);
    if (parent != nullptr) {
        markMfsDirty(parent);
    }
    markMfsDirty(newNode);
    markMfsDirty(oldNode);
}

void replaceMfsChild(MfsNode* oldNode, MfsNode* newNode, MfsNode* parent) {
    if (parent == nullptr) {
        parent = oldNode->parent;
    }
    // A null `newNode` just takes the old one out. The old node is not freed; it belongs to the
    // caller afterwards.
    unlinkMfsNode(oldNode, newNode);
    if (parent != nullptr) {
        markMfsStale(parent);
        markMfsDirty(parent);
    }
}

void moveMfsChildren(MfsNode* from, MfsNode* first, MfsNode* end, MfsNode* to) {
    if (first == end) {
        return;
    }
    // Moves the range from `first` up to but not including `end`; a null `end` means the rest of
    // the list. `end` must come after `first` among its siblings, or the loop would run past the
    // list.
    MfsNode** link = linkTo(from, first);
    MfsNode* last = first;
    for (MfsNode* child = first; child != end; child = child->nextSibling) {
        child->parent = to;
        last = child;
    }
    *link = end;
    *linkTo(to, nullptr) = first;
    last->nextSibling = nullptr;
    markMfsStale(from);
    markMfsDirty(from);
    markMfsStale(to);
    markMfsDirty(to);
}

void dissolveMfsNode(MfsNode* node) {
    MfsNode* parent = node->parent;
    MfsNode* first = node->firstChild;
    // With no children to take its place the node is simply freed, which also marks the parent
    // stale and dirty.
    if (first == nullptr) {
        freeMfsTree(node);
        return;
    }
    MfsNode* last = first;
    for (MfsNode* child = first; child != nullptr; child = child->nextSibling) {
        child->parent = parent;
        last = child;
    }
    // A list a, n, d where n holds b and c becomes a, b, c, d: c is tied to d here, and a to b
    // just below.
    last->nextSibling = node->nextSibling;
    if (parent != nullptr) {
        *linkTo(parent, node) = first;
    }
    // Ends at the node's former sibling, so only the children that moved up are marked.
    for (MfsNode* child = first; child != last->nextSibling; child = child->nextSibling) {
        markMfsDirty(child);
    }
    // Cleared so that the record leaves alone; its children now live in the parent's list.
    node->firstChild = nullptr;
    node->parent = nullptr;
    node->nextSibling = nullptr;
    releaseAndFree(node);
}

int joinIntoMfsRow(MfsNode* newNode, MfsNode* existing, bool before) {
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr) {
        return 0;
    }
    // The row takes over the place in the list, and `existing` comes out with clear links, ready
    // to be appended. On failure above, nothing has been touched yet.
    unlinkMfsNode(existing, row);
    // These links are only overwritten, so `newNode` must already be out of any list.
    newNode->parent = nullptr;
    newNode->nextSibling = nullptr;
    appendMfsChild(row, before ? newNode : existing);
    appendMfsChild(row, before ? existing : newNode);
    markMfsStale(existing);
    markMfsStale(newNode);
    markMfsDirty(newNode);
    return 1;
}

MfsNode* newMfsRowWithEmpty(MfsNode* parent) {
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr) {
        return nullptr;
    }
    if (newMfsNode(kMfsEmpty, row, 0) == nullptr) {
        freeMfsTree(row);
        return nullptr;
    }
    // Linked last, so running out of memory leaves the parent unchanged.
    adoptMfsChild(parent, row);
    return row;
}

MfsNode* newStyledMfsRow(MfsNode* parent, const MfsTextStyle& style, MfsNode** styleNode) {
    *styleNode = nullptr;
    MfsNode* node = newMfsNode(kMfsStyle, nullptr, 0);
    if (node == nullptr) {
        return nullptr;
    }
    setMfsStyleValues(node, style);
    MfsNode* row = newMfsRowWithEmpty(node);
    if (row == nullptr) {
        freeMfsTree(node);
        return nullptr;
    }
    adoptMfsChild(parent, node);
    *styleNode = node;
    // The caller gets the inner row, where content goes, and the style node above it through
    // `styleNode`.
    return row;
}

MfsNode* copyMfsNodeOnly(const MfsNode* node) {
    if (node == nullptr) {
        return nullptr;
    }
    const MfsKindRow& row = mfsKindRow(node);
    void* block = allocWithReserve(row.recordSize, kAllocZero);
    if (block == nullptr) {
        return nullptr;
    }
    auto* copy = new (block) MfsNode{};
    copy->kind = node->kind;
    copy->value = node->value;
    copy->stale = 1;
    // Plain tails copy as they are; a kind that owns memory replaces its
    // pointers in copyTail (and leaves none behind when it fails).
    std::memcpy(copy + 1, node + 1, row.recordSize - sizeof(MfsNode));
    // On failure only the block is freed, not what release would free, since after the byte copy
    // the tail's pointers may have been the old node's.
    if (row.copyTail != nullptr && row.copyTail(copy, node) == 0) {
        freeWithReserve(block);
        return nullptr;
    }
    markMfsDirty(copy);
    return copy;
}

MfsNode* copyMfsTree(const MfsNode* node) {
    MfsNode* copy = copyMfsNodeOnly(node);
    if (copy == nullptr) {
        return nullptr;
    }
    // Points at the link to fill next, which saves walking the list for each child. No marks are
    // passed up, as every copied node is dirty from the start.
    MfsNode** tail = &copy->firstChild;
    for (const MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        MfsNode* childCopy = copyMfsTree(child);
        if (childCopy == nullptr) {
            freeMfsTree(copy);
            return nullptr;
        }
        childCopy->parent = copy;
        *tail = childCopy;
        tail = &childCopy->nextSibling;
    }
    return copy;
}

void markMfsDirty(MfsNode* node) {
    if (node->dirty == kMfsDirtySelf) {
        return;
    }
    node->dirty = kMfsDirtySelf;
    markAncestorsDirty(node);
}

void markMfsTreeDirty(MfsNode* node) {
    for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        markMfsTreeDirty(child);
    }
    // A choice's alternatives are owned trees, not children; a choice keeps
    // what is measured in an alternative that stays shown, so they are
    // marked too.
    if (node->kind == kMfsChoice) {
        const MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(node);
        for (std::int32_t i = 0; i < tail->count; ++i) {
            if (MfsNode* tree = tail->alternatives[i].tree) {
                markMfsTreeDirty(tree);
            }
        }
    }
    markMfsDirty(node);
}

void markMfsStale(MfsNode* node) {
    // Goes on past ancestors that are already stale, up to the root: normalizeBranch enters only
    // stale children, so an unmarked one would hide everything below it.
    for (; node != nullptr; node = node->parent) {
        node->stale = 1;
    }
}

void recountMfsCarets(MfsNode* node) {
    // A measured node is skipped with all that lies under it, as a change below would have made it
    // dirty.
    if (node->dirty == kMfsMeasured) {
        return;
    }
    for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        recountMfsCarets(child);
    }
    if (const auto count = mfsKindRow(node).countCarets) {
        node->caretStops = count(node);
    }
}

bool mfsNodeBoxInRoot(const MfsNode* node, Rect16* box) {
    if (node == nullptr) {
        return false;
    }
    int left = 0;
    // Heights count from the baseline with y growing downwards. With width 10, ascent 8, descent 2
    // and offset (5, -3) in the root, the box is 5, -11, 15, -1.
    int top = -node->ascent;
    int right = node->width;
    int bottom = node->descent;
    for (const MfsNode* up = node; up != nullptr; up = up->parent) {
        // One unmeasured node on the way up makes the offsets unreliable, so the answer is false
        // and `box` is not written.
        if (up->dirty != kMfsMeasured) {
            return false;
        }
        if (up->parent != nullptr) {
            left += up->offsetX;
            right += up->offsetX;
            top += up->offsetY;
            bottom += up->offsetY;
        }
    }
    *box = Rect16{clampToInt16(left), clampToInt16(top), clampToInt16(right), clampToInt16(bottom)};
    return true;
}

MfsNode* mfsChildAtCaret(const MfsNode* node, std::int32_t caret, std::int32_t base) {
    for (MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        // `base` becomes the first stop after this child. With base 0 and children of 3 and 2
        // stops, caret 3 is in the second child, and caret 5 gives null.
        base += child->caretStops;
        if (caret < base) {
            return child;
        }
    }
    return nullptr;
}

BracketPair bracketCharacters(int kind) {
    switch (kind) {
        case kMfsBrackets:
            return {u'[', u']'};
        case kMfsBraces:
            return {u'{', u'}'};
        case kMfsBars:
            return {u'|', u'|'};
        // Kinds without a pair of their own get parentheses too.
        default:
            return {u'(', u')'};
    }
}

int mfsChildCount(const MfsNode* node) {
    int count = 0;
    for (const MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        ++count;
    }
    return count;
}

MfsNode* mfsLastChild(const MfsNode* node) {
    MfsNode* last = node->firstChild;
    while (last != nullptr && last->nextSibling != nullptr) {
        last = last->nextSibling;
    }
    return last;
}

}  // namespace trellion
