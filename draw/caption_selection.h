// How a selected caption looks: the selection rectangle of its box and,
// where it shows one, the grip that drags its margin.
#pragma once

namespace trellion {

struct DrawContext;
struct GObj;

void drawCaptionSelection(DrawContext* context, GObj* obj);

}  // namespace trellion
