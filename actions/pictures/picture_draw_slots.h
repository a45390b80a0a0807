// The Picture kind's draw entries: the image under its placement at the
// object's opacity (or the missing-image placeholder), then the frame, which
// shows only when highlighted; the selection adds the corner handles.
#pragma once

namespace trellion {

struct DrawContext;
struct GObj;

void drawPictureGObj(DrawContext* context, GObj* picture);
void drawPictureSelection(DrawContext* context, GObj* picture);
// Printing and pictures for other programs: drawn where the pass's
// placement puts the sketch.
void drawPictureForOutput(DrawContext* context, GObj* picture, void* extra);

}  // namespace trellion
