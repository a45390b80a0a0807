// Plot Value: a value (measured, or typed in the dialog) as a point on an
// axis or any other path.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

// "That value is currently outside the plottable domain of that object..."
inline constexpr std::int32_t kResultValueOutsideDomain = 152;
// The undo name of the plotted value.
inline constexpr std::int32_t kPlotValueUndoName = 104;

// Where the value goes when no path is selected: the marked coordinate
// system's horizontal axis (made when `create` and there is none), or null.
// Filled by the coordinate systems; null: no axis.
using PlotValueAxisFinder = GObj* (*)(bool create);
void setPlotValueAxisFinder(PlotValueAxisFinder finder);

// The point made, or null when the command ended without one.
GObj* plotValueCommand();

}  // namespace trellion
