// The IterateImage kind's draw and selection-halo entries: the images shown
// (all, or with final-only the deepest level's) through the shape row of
// the pre-image's class; images of points as dots.
#pragma once

namespace trellion {

struct DrawContext;
struct GObj;

void drawIterateImage(DrawContext* context, GObj* obj);
void drawIterateImageHalo(DrawContext* context, GObj* obj);
// The print and export passes: the images where the pass's placement puts them.
void drawIterateImageForOutput(DrawContext* context, GObj* obj, void* extra);

void installIterateImageDrawing();

}  // namespace trellion
