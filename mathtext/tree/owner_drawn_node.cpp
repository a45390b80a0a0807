/*
 * Builds a custom node with a fixed box and keeps the owner's function and words in the node's
 * client array, from which the draw hook reads them back at each draw. Changing the state stores
 * one word and marks the node dirty; the owner sees the new value when it is next drawn.
 */
#include "mathtext/tree/owner_drawn_node.h"

#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_custom.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

constexpr int kStateWord = 0;
constexpr int kFunctionWord = 1;
constexpr int kUserWord = 2;

void drawOwnerDrawn(MfsNode* node, MfsDrawState* state) {
    const MfsCustomTail* tail = mfsTail<MfsCustomTail>(node);
    const auto draw = reinterpret_cast<OwnerDrawFunction>(tail->client[kFunctionWord]);
    // A node made with a null function keeps its box but paints nothing.
    if (draw != nullptr) {
        draw(node, state->context, tail->client[kStateWord], tail->client[kUserWord]);
    }
}

}  // namespace

MfsNode* newOwnerDrawnNode(OwnerDrawFunction draw, std::intptr_t user, std::int32_t width,
                           std::int32_t height) {
    MfsNode* node = newMfsNode(kMfsCustom, nullptr, 0);
    if (node == nullptr) {
        return nullptr;
    }
    setCustomMfsBox(node, height, width, 0);
    setCustomMfsDraw(node, drawOwnerDrawn);
    MfsCustomTail* tail = mfsTail<MfsCustomTail>(node);
    tail->client[kFunctionWord] = reinterpret_cast<std::intptr_t>(draw);
    tail->client[kUserWord] = user;
    markMfsDirty(node);
    return node;
}

// The kind is not checked, so the node must come from newOwnerDrawnNode.
void setOwnerDrawnState(MfsNode* node, std::intptr_t state) {
    mfsTail<MfsCustomTail>(node)->client[kStateWord] = state;
    markMfsDirty(node);
}

}  // namespace trellion
