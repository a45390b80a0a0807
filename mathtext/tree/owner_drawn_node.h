// A piece of formatted text that its owner paints: a fixed-size custom inline
// node whose draw calls the owner's function with the node's state and user
// words.
#pragma once

#include <cstdint>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

using OwnerDrawFunction = void (*)(MfsNode* node, const DrawContext& context, std::intptr_t state,
                                   std::intptr_t user);

// Standing on the baseline: ascent `height`, no descent. Null when memory
// runs out.
MfsNode* newOwnerDrawnNode(OwnerDrawFunction draw, std::intptr_t user, std::int32_t width,
                           std::int32_t height);
void setOwnerDrawnState(MfsNode* node, std::intptr_t state);

}  // namespace trellion
