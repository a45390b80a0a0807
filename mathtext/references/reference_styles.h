// How a live reference looks under the pointer: underlined in blue while
// hovered, underlined in red while pressed on it, so a press reads as
// different from a hover; and the drag-feedback highlight of the object it
// stands for.
#pragma once

#include <cstdint>

#include "core/styles/mfs_text_style.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct GObj;

// State 1 hovered, 2 pressed; any other state gives the plain look (the
// underline off, the colour inherited).
const MfsTextStyle& hotTargetStyle(int state);
// Puts the look of the state on a reference node's shown text (under a style
// node of its own, made when missing).
void drawReferenceNode(MfsNode* node, int state);
void setReferenceTargetHighlight(GObj* obj, bool highlighted);

}  // namespace trellion
