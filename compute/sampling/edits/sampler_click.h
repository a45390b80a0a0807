// Dragging an end handle of a curve stretches or shrinks its domain: a press
// near the first or last sample of a curve whose end carries a handle starts
// a tracker that moves that end of the domain with the pointer, resampling
// the curve and its dependents on every move. The drag is one undo step.
#pragma once

#include "core/rect16.h"

namespace trellion {

struct GObj;

// Pointer shape (and status hint) of a press that drags a domain end.
inline constexpr int kStretchShape = 2;
// How near (in x and in y) a press must fall to an end sample.
inline constexpr int kEndHandleReach = 4;

// The kind's click tracker: true when the press at `point` falls on a handle
// of the curve; with a `tracker` it then makes the tracking record, which
// `domainDragEvent` drives and frees.
bool samplerClickTracker(GObj* sampler, Point16 point, int flags, void** tracker);

// The record's procedure, in the pointer layer's tracker protocol: a hover
// keeps it while the pointer stays on the handle, the press begins the drag
// (recording the domain for undo), moves stretch the domain, and a release
// or an end frees the record (answer 0).
int domainDragEvent(Point16 point, int flags, int message, void** record, int* shape);

}  // namespace trellion
