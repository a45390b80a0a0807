// Drawing a table: the cell texts in the table's text style, the rules
// between columns and rows and the outer frame, on a transparent background.
#pragma once

#include "core/rect16.h"
#include "model/objects/gobj.h"

namespace trellion {

struct DrawContext;

// The grid at `box` (the table's screen box as the pass maps it) in
// `color`, on the context's port.
void drawTableGrid(const DrawContext& context, GObj* table, const Rect16& box, GObjColor color);
// The kind's draw: the box mapped through the pass's offset and zoom (the
// cells laid out again at another zoom), at the context's opacity (the
// factor of the object's drawing flags) times the table's own.
void drawTableObject(DrawContext* context, GObj* table);
// The same in `color` (a highlighted table's emphasis colour): the table
// itself is not changed, as the bands of a pass draw it side by side.
void drawTableObjectIn(DrawContext* context, GObj* table, GObjColor color);

}  // namespace trellion
