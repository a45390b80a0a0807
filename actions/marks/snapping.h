// Alignment snapping of a dragged caption, measurement, button or picture:
// within 4 pixels of another such object it goes flush against it and
// lines up with it (tops or bottoms, or the first baselines of two texts).
#pragma once

#include <span>
#include <vector>

namespace trellion {

struct GObj;

// The shown, unmarked objects of the current sketch that are not geometric,
// the last in construction order first; empty unless `dragged` is such an
// object, defined and shown.
std::vector<GObj*> collectSnapCandidates(const GObj* dragged);

// The offset that puts `obj` in line with its nearest candidate; false when
// there is none. The offsets are measured from the object's own box: the
// 4-pixel growth only finds the neighbour.
bool snapDraggedObject(const GObj* obj, std::span<GObj* const> candidates, double* dx, double* dy);

}  // namespace trellion
