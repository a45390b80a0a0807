// The marks a style draws over text runs and symbols (style field O): a bar,
// a bar with one or two arrowheads, an arc and a hat.
#pragma once

#include "mathtext/tree/mfs_node.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

// The extra height above the ascent that the over-mark of the context's
// style needs over text of that width.
double overMarkHeight(const DrawContext& context, int width);
// Draws it over the node at the context's origin.
void drawOverMark(const DrawContext& context, const MfsNode* node);

}  // namespace trellion
