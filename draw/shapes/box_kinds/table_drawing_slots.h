// The Table kind's drawing slots: the grid in the emphasis colour while
// highlighted, faded with the object; selected, two hollow rectangles around
// and inside its box.
#pragma once

namespace trellion {

struct DrawContext;
struct GObj;

void drawTableGObj(DrawContext* context, GObj* table);
void drawTableSelection(DrawContext* context, GObj* table);

void installTableDrawing();

}  // namespace trellion
