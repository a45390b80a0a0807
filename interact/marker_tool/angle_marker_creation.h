// Making the marker a tracker chose: its vertex, a point on each of its two
// directions (found among the points already there, or made), the
// construction that marks the chosen side, as candidates of one undoable step.
#pragma once

#include "core/memory/list_arena.h"

namespace trellion {

struct AngleMarkerTracker;
struct GObj;

// Resolves the parents and makes the marker, appending what it made or
// showed to the candidates; frees the tracker. On failure the list is cut
// back to its length at entry. Straight-mode markers carry an arrow.
bool createAngleMarker(AngleMarkerTracker* tracker, ListRef* candidates, GObj** marker);

// Two rays or segments that share an end point: the vertex there and a
// point on each (B's first), found among the points there or made, as
// candidates. False, with the list as it was, when they share no end point
// or a point cannot be had.
bool angleMarkerFromStraights(GObj* a, GObj* b, ListRef* candidates, GObj** first, GObj** vertex,
                              GObj** second);

}  // namespace trellion
