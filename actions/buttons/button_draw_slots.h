// The Button kind's drawing slots: the button at its bounds as the pass
// maps them (printing scales them), its label laid out first when stale.
#pragma once

namespace trellion {

struct DrawContext;
struct GObj;

void drawButtonGObj(DrawContext* context, GObj* button);
// The same drawing with the selected bit set, so the frame shows.
void drawButtonSelection(DrawContext* context, GObj* button);

}  // namespace trellion
