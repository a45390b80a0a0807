// A finished freehand stroke becomes a drawing: a picture of the stroke in
// the marker colour and width, its top-left where the stroke's box begins.
// An erasing stroke clears its track from a drawing's pixels instead.
#pragma once

namespace trellion {

struct GObj;

// With `eraseIn` null the stroke becomes a new drawing; otherwise it is
// erased from that drawing as one undoable step. False when nothing was
// made or changed.
bool strokeToDrawing(GObj* eraseIn);

}  // namespace trellion
