// Choice nodes: alternative trees owned by the node (not its children), one
// of which is shown.
#pragma once

#include <cstdint>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

// Appends an alternative; the new count, 0 when memory runs out (the tree
// stays the caller's then).
std::int32_t addMfsAlternative(MfsNode* node, MfsNode* tree);
// 1-based; 0 shows none. Marks the node dirty when it changes.
void setMfsChoice(MfsNode* node, std::int32_t index);
// The current alternative (null for none) and its index.
MfsNode* getMfsChoice(const MfsNode* node, std::int32_t* index);
std::int32_t mfsAlternativeCount(const MfsNode* node);
// Frees alternative `index` (1-based), closes the gap, shows none.
void removeMfsAlternative(MfsNode* node, std::int32_t index);

}  // namespace trellion
