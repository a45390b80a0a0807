// The normalising pass: re-links the children of stale branches and lets each
// kind's normalize tidy its node.
//
// A kind's normalize is called on a node whose own parent and sibling links
// are cleared (except for the node the pass starts from). It returns the node
// that stands in its place: the node itself, another node, the first of a
// chain of siblings it dissolved into (all unlinked from any parent), or null
// when nothing is left.
//
// Only a row lays out a chain as it stands. A style node read from outside
// markup may hold several children and dissolve into them; anywhere but in a
// row (a script, a line, a style node, the root) the chain is put under a row
// of its own, so that nothing of it is lost and every container keeps the
// children its kind counts on.
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

MfsNode* normalizeBranch(MfsNode* node, const MfsTextStyle* inherited);

// A chain of several nodes under one row, itself tidied; the chain as it is
// when there is no memory for the row.
MfsNode* keepChainTogether(MfsNode* chain, const MfsTextStyle* inherited) {
    if (chain == nullptr || chain->nextSibling == nullptr) {
        return chain;
    }
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr) {
        return chain;
    }
    for (MfsNode* moved = chain; moved != nullptr;) {
        MfsNode* next = moved->nextSibling;
        moved->nextSibling = nullptr;
        moved->parent = nullptr;
        adoptMfsChild(row, moved);
        moved = next;
    }
    markMfsStale(row);
    return normalizeBranch(row, inherited);
}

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
                if (node->kind != kMfsRow) {
                    result = keepChainTogether(result, &childStyle);
                }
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
    return keepChainTogether(normalizeBranch(node, inherited), inherited);
}

}  // namespace trellion
