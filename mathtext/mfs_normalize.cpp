// The normalising pass: re-links the children of stale branches and lets each
// kind's normalize tidy its node.
//
// A kind's normalize is called on a node whose own parent and sibling links
// are cleared (except for the node the pass starts from). It returns the node
// that stands in its place: the node itself, another node, the first of a
// chain of siblings it dissolved into (all unlinked from any parent), or null
// when nothing is left.
#include "mathtext/mfs_kind_table.h"
#include "mathtext/mfs_tree.h"
#include "mathtext/text_style.h"

namespace trellion {

MfsNode* normalizeMfsTree(MfsNode* node, const MfsTextStyle* inherited) {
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
                result = normalizeMfsTree(child, &childStyle);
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

}  // namespace trellion
