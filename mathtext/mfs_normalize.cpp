// The normalising pass: re-links the children of stale branches and lets each
// kind's normalize tidy its node.
//
// A kind's normalize is called on a node whose own parent and sibling links
// are cleared (except for the node the pass starts from). It returns the node
// that stands in its place: the node itself, another node, the first of a
// chain of siblings it dissolved into (all unlinked from any parent), or null
// when nothing is left.
//
// A root has no list to take a chain: one that dissolves into several nodes
// (a style node read from outside markup with several children does) gets a
// row over them, so that nothing of it is lost.
#include "mathtext/mfs_kind_table.h"
#include "mathtext/mfs_tree.h"
#include "mathtext/text_style.h"

namespace trellion {

namespace {

MfsNode* normalizeBranch(MfsNode* node, const MfsTextStyle* inherited) {
    const MfsTextStyle style = inherited != nullptr ? *inherited : MfsTextStyle{};
    while (node != nullptr) {
        const MfsKindRow& row = mfsKindRow(node);
        MfsNode* child = node->firstChild;
        node->firstChild = nullptr;
        MfsNode** tail = &node->firstChild;
        bool makeDirty = false;
        while (child != nullptr) {
            MfsNode* next = child->nextSibling;
            child->nextSibling = nullptr;
            child->parent = nullptr;
            MfsNode* result = child;
            if (child->stale != 0) {
                MfsTextStyle childStyle = style;
                if (row.childStyle != nullptr) {
                    MfsTextStyle hook{};
                    row.childStyle(node, child, &style, &hook);
                    inheritTextStyle(&childStyle, style, hook);
                }
                const bool wasDirty = child->dirty != kMfsMeasured;
                result = normalizeBranch(child, &childStyle);
                if (wasDirty && result != child) {
                    makeDirty = true;
                }
            }
            for (MfsNode* linked = result; linked != nullptr;) {
                MfsNode* after = linked->nextSibling;
                linked->parent = node;
                linked->nextSibling = nullptr;
                *tail = linked;
                tail = &linked->nextSibling;
                if (linked->dirty != kMfsMeasured) {
                    makeDirty = true;
                }
                linked = after;
            }
            child = next;
        }
        if (makeDirty) {
            markMfsDirty(node);
        }
        node->stale = 0;
        if (row.normalize == nullptr) {
            return node;
        }
        MfsNode* replacement = row.normalize(node, &style);
        if (replacement == nullptr || replacement->stale == 0) {
            return replacement;
        }
        node = replacement;
    }
    return node;
}

}  // namespace

MfsNode* normalizeMfsTree(MfsNode* node, const MfsTextStyle* inherited) {
    MfsNode* result = normalizeBranch(node, inherited);
    if (result == nullptr || result->nextSibling == nullptr) {
        return result;
    }
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    MfsNode* rest = result->nextSibling;
    if (row == nullptr) {
        // Out of memory: the first node stands alone, the others go.
        result->nextSibling = nullptr;
        while (rest != nullptr) {
            MfsNode* next = rest->nextSibling;
            rest->nextSibling = nullptr;
            freeMfsTree(rest);
            rest = next;
        }
        return result;
    }
    for (MfsNode* moved = result; moved != nullptr;) {
        MfsNode* next = moved->nextSibling;
        moved->nextSibling = nullptr;
        moved->parent = nullptr;
        adoptMfsChild(row, moved);
        markMfsStale(moved);
        moved = next;
    }
    return normalizeBranch(row, inherited);
}

}  // namespace trellion
