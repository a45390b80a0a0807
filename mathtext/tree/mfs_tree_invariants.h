// What every formatted-text tree keeps after any change, checked in one
// place for the editor's tests and its fuzz target: links that agree, fixed
// slots that hold their count, no lines inside a fixed slot, and markup that
// reads back to the same markup (a caption saved so is never refused).
#pragma once

#include <string>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

// Empty when the tree keeps every rule above; otherwise what it breaks.
std::string findMfsTreeFault(const MfsNode* tree);

}  // namespace trellion
