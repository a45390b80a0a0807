// The "?" a template's empty slot shows while its text is edited, and the
// empty slot it is once the edit has ended.
#pragma once

#include "mathtext/tree/mfs_node.h"

namespace trellion {

// Every slot of a template node (fraction, script, brackets, radical) that
// holds only the text "?" becomes an empty slot (`toEmpty`), or every empty
// slot of one becomes "?" again. False when memory ran out on the way.
bool swapMfsTemplatePlaceholders(MfsNode* tree, bool toEmpty);

}  // namespace trellion
