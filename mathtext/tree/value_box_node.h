// The framed box in which a parameter shows its value in the sketch: a custom
// inline node whose one child is the value's text. While the value is typed
// over (pressed) the box keeps the size it last stored and shows no content,
// since the in-place editor draws the text there.
#pragma once

#include "core/rect16.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

// Padding around the content.
inline constexpr int kValueBoxPadX = 5;
inline constexpr int kValueBoxPadY = 3;

// A box appended to the parent when one is given; the caller puts the
// content in as its child. Null when memory runs out.
MfsNode* newValueBoxNode(MfsNode* parent);
// The node's box relative to its origin (left 0, top -ascent) and whether it
// is pressed; false when the node needs layout.
bool valueBoxRect(const MfsNode* node, Rect16* rect, bool* pressed);
// Stores a new box (relative to the origin, as valueBoxRect gives it) and
// marks the node for layout when it differs; *old (may be null) gets the box
// it had.
void setValueBoxRect(MfsNode* node, const Rect16& box, Rect16* old);
void setValueBoxPressed(MfsNode* node);
void clearValueBoxPressed(MfsNode* node);
bool isValueBoxNode(const MfsNode* node);

}  // namespace trellion
