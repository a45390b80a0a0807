// How the texts about objects read an object's label: its text as it
// stands, and its formatted text with the label at least at a minimum origin
// level (regenerated first when below it).
#pragma once

#include <string_view>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct GObj;

// The label's text as it stands; empty when there is none.
std::u16string_view objectLabelText(const GObj* obj);

// Regenerates the label first when its origin level is below the minimum
// (2: at least derived from the construction).
void refreshLabelToLevel(const GObj* obj, int minimumLevel);

// A copy of the label's tree, built first when missing, unlinked; the label
// is first regenerated when its origin level is below `minimumLevel`. Null
// when memory runs out.
MfsNode* objectLabelMfs(const GObj* obj, int minimumLevel = 1);

}  // namespace trellion
