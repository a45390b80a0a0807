// What every formatted-text tree keeps after any change, checked in one
// place for the editor's tests and its fuzz target: links that agree, fixed
// slots that hold their count, no lines inside a fixed slot, and markup that
// reads back to the same markup (a caption saved so is never refused).
#pragma once

#include <string>

#include "mathtext/mfs_node.h"

namespace trellion {

// How many children a kind's fixed slots hold: 2 for fractions and scripts,
// 1 for brackets, radicals and over-marks, -1 for kinds without fixed slots.
int mfsFixedSlotCount(int kind);

// Empty when the tree keeps every rule above; otherwise what it breaks.
std::string findMfsTreeFault(const MfsNode* tree);

}  // namespace trellion
