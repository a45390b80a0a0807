// The freehand drawing: strokes are drawn into a layer of the current
// sketch's main view, where they stay over several strokes and erasures; the
// eraser clears pixels of that layer only. The commit cuts what the layer
// holds out as one picture (a drawing), one undoable step.
#pragma once

#include <cstdint>

class QColor;
class QPainter;

namespace trellion {

struct Sketch;
struct StrokeBuffer;

// The stroke in sketch coordinates through the painter's transform, the same
// for the pointer and the pen and for the layer and the screen: one point
// is a dot of 0.9 of its width, the disc and eraser modes fill discs along
// the points, the smooth mode strokes the curve through them at half the
// width. The eraser is ten times as wide; it clears the pixels under it, or,
// without `clears`, paints its track in the colour.
void paintStroke(QPainter& painter, const StrokeBuffer& buffer, int mode, float width, QColor colour,
                 bool clears = true);

// Draws the buffered points into the layer and empties the buffer; on the
// way (not final) the last point stays as the next part's first, and a
// smooth stroke waits for the final call (the overlay shows it meanwhile).
void drawStrokeBuffer(bool final);

// The steps of the drawing, after the stroke model's own part: 0 the overlay
// shows the drawing on the sketch's views, 1 commits it, 2 and 3 start a
// stroke (drawing, erasing), 4 stops it.
void freehandDrawingStep(std::int32_t state);

// Over a view's rendered area, the painter in sketch coordinates: the
// pending part of the stroke goes into the layer, the eraser shows the
// drawn area framed, the layer is laid over the sketch, and a smooth stroke
// under way is painted straight onto the view.
void paintFreehandOverlay(QPainter& painter, Sketch* sketch, QColor frame, QColor background);

}  // namespace trellion
