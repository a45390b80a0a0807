// Editing a plotted point's fixed coordinates with undo: the point keeps its
// coordinate system and takes new stored values and the rectangular or polar
// construction, so undo swaps both back.
#pragma once

#include <cstddef>

namespace trellion {

struct GObj;

// The undo name of the edit ("Edit Coordinates").
inline constexpr int kPlottedPointEditUndoName = 16;

// Whether the point is plotted at two stored values (rectangular or polar),
// the only plotted points whose values can be edited.
bool isEditablePlottedPoint(const GObj* point);

// Gives the point the values (x and y, or r and θ in radians) and the
// rectangular or polar construction with one undo step, and recomputes it
// and its dependents. 0; 100 when the undo record cannot be made (nothing
// changes); -1 for a point that cannot be edited.
int editPlottedPointWithUndo(GObj* point, bool polar, double first, double second);

// Performs an edit sub-record in either direction: it swaps the values and
// the construction it holds with the point's.
int undoPlottedPointEdit(std::byte* payload, std::size_t length);

}  // namespace trellion
