// The IterateImage kind's draw and selection-halo entries: the images shown
// (all, or with final-only the deepest level's) through the shape row of
// the pre-image's class; images of points as dots.
#pragma once

namespace trellion {

struct DrawContext;
struct GObj;

void drawIterateImage(DrawContext* context, GObj* obj);
void drawIterateImageHalo(DrawContext* context, GObj* obj);

void installIterateImageDrawing();

}  // namespace trellion
