// The tail of a custom inline node. Its behaviour belongs to its owner, which
// fills the callbacks; a new node is a 52-wide box of ascent 50.
#include "mathtext/tree/mfs_kind_ops.h"
#include "mathtext/tree/mfs_kind_table.h"

namespace trellion {

int initMfsCustomTail(MfsNode* node) {
    MfsCustomTail* tail = mfsTail<MfsCustomTail>(node);
    tail->leftEdgeClass = kMfsEdgeTextLike;
    tail->rightEdgeClass = kMfsEdgeTextLike;
    node->width = 52;
    node->ascent = 50;
    node->referenceAscent = 50;
    node->caretStops = 1;
    return 1;
}

void releaseMfsCustomTail(MfsNode* node) {
    if (const auto release = mfsTail<MfsCustomTail>(node)->release) {
        release(node);
    }
}

int copyMfsCustomTail(MfsNode* newNode, const MfsNode* oldNode) {
    // The callbacks and client words came over with the tail.
    const auto copy = mfsTail<MfsCustomTail>(oldNode)->copy;
    newNode->width = oldNode->width;
    newNode->ascent = oldNode->ascent;
    newNode->referenceAscent = oldNode->referenceAscent;
    newNode->descent = oldNode->descent;
    newNode->caretStops = oldNode->caretStops;
    if (copy != nullptr && copy(newNode, oldNode) == 0) {
        return 0;
    }
    return 1;
}

}  // namespace trellion
