// A finished freehand stroke becomes a drawing: a picture of the stroke in
// the marker colour and width, its top-left where the stroke's box begins.
// An erasing stroke clears its track from a drawing's pixels instead.
#pragma once

class QColor;
class QPainter;

namespace trellion {

struct GObj;
struct StrokeBuffer;

// The stroke in sketch coordinates through the painter's transform, the same
// for the pointer and the pen and for the drawing and the screen: one point
// is a dot of 0.9 of its width, the disc and eraser modes fill discs along
// the points, the smooth mode strokes the curve through them at half the
// width. The eraser is ten times as wide; it clears the pixels under it, or,
// without `clears`, paints its track in the colour.
void paintStroke(QPainter& painter, const StrokeBuffer& buffer, int mode, float width, QColor colour,
                 bool clears = true);

// With `eraseIn` null the stroke becomes a new drawing; otherwise it is
// erased from that drawing as one undoable step. False when nothing was
// made or changed.
bool strokeToDrawing(GObj* eraseIn);

}  // namespace trellion
