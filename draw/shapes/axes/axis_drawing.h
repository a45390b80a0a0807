// Axes with their ticks and labels, drawn on the current port in the current
// drawing state's colour and opacity. The line takes the pen of the axis's
// line weight (its highlighted row when highlighted) in its line pattern;
// ticks are solid and one row thinner; every labelled tick but the origin's
// gets its number, measured once per cache entry.
#pragma once

#include "compute/axes/axis_tick_state.h"
#include "core/rect16.h"
#include "draw/port/draw_port.h"

namespace trellion {

void drawHorizontalAxis(DrawPort* port, const AxisLine& axis, AxisTickState& ticks,
                        const Rect16& visible);
void drawVerticalAxis(DrawPort* port, const AxisLine& axis, AxisTickState& ticks,
                      const Rect16& visible);

}  // namespace trellion
