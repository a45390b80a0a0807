// Plot Points: a point at typed or measured coordinates of the marked
// coordinate system, rectangular or polar; with one plotted point of two
// typed values selected, the same dialog edits its values.
#pragma once

namespace trellion {

struct GObj;

// The point made or edited, or null when the command ended without one
// (Cancel, no sketch, out of memory).
GObj* plotPointsCommand();

}  // namespace trellion
