// How texts, measurements and expressions look (one look for the three):
// the text, framed in the emphasis colour while highlighted; selected, a
// highlighted box with a light inner edge, the resize handle of a caption
// the user types, and the text again on top of the box.
#pragma once

namespace trellion {

struct DrawContext;
struct GObj;

void drawTextBearingGObj(DrawContext* context, GObj* obj);
void drawTextBearingSelection(DrawContext* context, GObj* obj);

// Puts both into the kind tables of Text, Measure and Expression.
void installTextBearingDrawing();

}  // namespace trellion
