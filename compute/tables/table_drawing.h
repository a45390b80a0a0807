// Drawing a table: the cell texts in the table's text style, the rules
// between columns and rows and the outer frame, on a transparent background.
#pragma once

namespace trellion {

struct DrawContext;
struct GObj;

// The grid at the table's screen box, on the context's port.
void drawTableGrid(const DrawContext& context, GObj* table);
// The kind's draw: the box mapped through the pass's offset and zoom (the
// cells laid out again at another zoom), at the context's opacity (the
// factor of the object's drawing flags) times the table's own.
void drawTableObject(DrawContext* context, GObj* table);

}  // namespace trellion
