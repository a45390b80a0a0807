// Plot Points: a point at typed or measured coordinates of the marked
// coordinate system, rectangular or polar; with one plotted point of two
// typed values selected, the same dialog edits its values.
#pragma once

namespace trellion {

struct GObj;
struct PlotPointsRecord;

// Whether a click on the object may fill entry 0 (x or r) or 1 (y or θ) of
// the open dialog: a value object that is not already the other entry.
bool plotPointsPickable(const PlotPointsRecord& record, const GObj* obj, int entry);

// The point made or edited, or null when the command ended without one
// (Cancel, no sketch, out of memory).
GObj* plotPointsCommand();

}  // namespace trellion
