// The copy of a tree that the web export takes: over-marks ride on
// over-mark nodes around the marked text runs and symbols instead of style
// fields.
#pragma once

#include "mathtext/tree/mfs_node.h"

namespace trellion {

// Null for null or when memory runs out.
MfsNode* copyMfsForExport(const MfsNode* tree);

}  // namespace trellion
