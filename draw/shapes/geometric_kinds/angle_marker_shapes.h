// The two shapes angle markers are made of: a ring arc over its translucent
// sector with an optional arrowhead, and the square of a right angle.
#pragma once

#include <cstdint>

#include "draw/port/draw_port.h"
#include "draw/port/segment_clip.h"

namespace trellion {

// `arrow` -1 puts the arrowhead at the start, +1 at the end, 0 none. Without
// a colour the port's selection colours draw it, the sector faintly.
// Angles in radians; the arc runs clockwise on screen from start to end.
void drawAngleMarkerArc(DrawPort* port, PointD centre, int arrow, float penWidth, float fillOpacity,
                        const ColorRef* color, std::uint8_t drawFlags, double radius, double start,
                        double end);

// Corners: the vertex, the corner on the start ray, the far corner, the
// corner on the end ray. Only the two outer sides are stroked.
void drawAngleMarkerFill(int arrow, DrawPort* port, ColorRef color, const PointD corners[4],
                         float penWidth, float fillOpacity, std::uint8_t drawFlags);

}  // namespace trellion
