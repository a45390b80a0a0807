// Plot Value: a value (measured, or typed in the dialog) as a point on an
// axis or any other path.
#pragma once

#include <cstdint>

#include "core/result_codes.h"

namespace trellion {

struct GObj;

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
