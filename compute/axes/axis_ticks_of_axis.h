// The tick drawing's view of an axis object: its tick scale, label arrays
// and line, and the services the axis kind asks of the tick labels (their
// templates, the extent of the widest label, a label's rectangle).
#pragma once

#include <cstdint>

#include "compute/axes/axis_tick_state.h"

namespace trellion {

struct GObj;

// Refreshes the axis's tick step first when its compute count moved.
AxisTickState axisTickStateOf(GObj* axis);
AxisLine axisLineOf(const GObj* axis);

// The widest and tallest of the labels the axis's formats can give: the
// ends of the fixed range in both notations, the extreme doubles in
// scientific notation, and on trigonometric axes the longest fraction of π.
// Zeros when nothing can be measured.
void measureAxisLabelExtent(GObj* axis, std::int32_t* width, std::int32_t* height);

void installAxisTickServices();

}  // namespace trellion
