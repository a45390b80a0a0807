// Setting up custom inline nodes: their edges, box and callbacks. Each
// setter that changes the box or the edge classes marks the node dirty.
#pragma once

#include <cstdint>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

void setCustomMfsEdges(MfsNode* node, int edgeClass, int side);
// Also sets the reference ascent, clears the overhang and the measure callback.
void setCustomMfsBox(MfsNode* node, std::int32_t ascent, std::int32_t width, std::int32_t descent);
void setCustomMfsMeasure(MfsNode* node, int (*measure)(MfsNode*, DrawContext*));
void setCustomMfsDraw(MfsNode* node, void (*draw)(MfsNode*, MfsDrawState*));
// Null restores the default: no tree.
void setCustomMfsTreeMaker(MfsNode* node, MfsNode* (*tree)(MfsNode*));
void setCustomMfsStandardHooks(MfsNode* node, void (*release)(MfsNode*),
                               int (*copy)(MfsNode*, const MfsNode*));

// Marks the choice node dirty when its current alternative is dirty.
void markChoiceDirtyIfCurrentDirty(MfsNode* node);

}  // namespace trellion
