/*
 * Turns a node tree into a short text of its marks and finds a node by child indexes.
 */
#include "mfs_markup_fixture.h"

#include "mathtext/tree/mfs_kind_table.h"

namespace trellion::testing {

std::string marksOf(const MfsNode* node) {
    std::string out;
    out += mfsKindRow(node).tag;
    // One character is written, so the state must lie in 0 to 9.
    out += static_cast<char>('0' + node->dirty);
    if (node->stale != 0) {
        out += '*';
    }
    if (node->firstChild != nullptr) {
        out += '[';
        for (const MfsNode* child = node->firstChild; child != nullptr;
             child = child->nextSibling) {
            out += marksOf(child);
        }
        out += ']';
    }
    return out;
}

MfsNode* nodeAt(MfsNode* root, std::initializer_list<int> path) {
    MfsNode* node = root;
    for (const int index : path) {
        // An index past the last child gives null, which only the last step may do, as this line
        // reads through node.
        node = node->firstChild;
        for (int i = 0; i < index && node != nullptr; ++i) {
            node = node->nextSibling;
        }
    }
    return node;
}

}  // namespace trellion::testing
