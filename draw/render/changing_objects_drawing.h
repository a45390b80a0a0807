// Everything a screen pass draws that can differ from one drag tick to the
// next while the rest of the sketch stands still: the objects that move and
// the highlighted ones held back to their layer's end, each with its
// separate label and, when selected, its selection mark.
//
// Drawn on a measuring device, it tells which tiles a tick changes
// (draw/render/tile_coverage.h). It draws more than a pass may (an object and the
// mark that replaces it both), never less.
#pragma once

namespace trellion {

struct DrawContext;
struct Rect16;
struct Sketch;

// Whether one of them leaves a trace, which only a whole pass draws.
bool changingObjectTraced(const Sketch* sketch);

// Draws them over the current sketch's whole `window`, as a pass over it would.
void drawChangingObjects(DrawContext* context, const Rect16& window);

}  // namespace trellion
