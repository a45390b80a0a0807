// A drag from another program across a view: while it lasts the pointer is
// in tracking mode 9 and the object a drop would go to (a picture holder,
// else the topmost point) is highlighted.
#pragma once

#include "core/rect16.h"

namespace trellion {

struct GObj;
struct Sketch;

// 1 when drop tracking began (a construction in progress is stopped, an
// armed tracker ended); 0 when another mode is under way.
int beginDropTracking(Sketch* sketch);
// 1 when the point lies inside the sketch's visible rectangle; with `wanted`
// the highlighted target goes to *target (null when there is none).
int trackDropOver(Point16 point, bool wanted, GObj** target);
// The last test again, after the sketch scrolled or changed.
int retrackDrop(GObj** target);
void endDropTracking();
Sketch* dropSketch();

}  // namespace trellion
