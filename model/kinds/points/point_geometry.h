// The point kind's geometry: its screen box, hit and marquee tests, stored
// location, and the placements of the point constructions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "model/objects/dpoint.h"

namespace trellion {

// A box of zero size at the location rounded to whole units (clamped to
// ±30000).
Rect16 pointBox(DPoint location);

// `tolerance` is the pick tolerance divided by the zoom; radius and outline
// width come from the point size's drawing metrics.
bool pointHit(DPoint location, Point16 press, double tolerance, double radius, double outlineWidth);
bool pointMeetsRect(DPoint location, double radius, const Rect16& rect);

DPoint midpointOf(DPoint a, DPoint b);

// Unit points follow their own location but stay at least 0.1 to the right of
// (or above) their origin; `unit` receives the distance they keep.
DPoint horizontalUnitPoint(DPoint origin, double x, double& unit);
DPoint verticalUnitPoint(DPoint origin, double y, double& unit);

// Plotted points on a coordinate system with origin (ox, oy) and unit
// lengths sx, sy; θ in radians.
DPoint plotCartesian(DPoint origin, double sx, double sy, double x, double y);
DPoint plotPolar(DPoint origin, double sx, double sy, double rho, double theta);

// Why a plotted point on a path is undefined (string group 12): 18 when the
// measured value is not a real number, else 16 for a fraction out of range
// and 17 for a discontinuity.
int plottedPointReason(bool valueUsable, int fractionStatus);

// The location as two doubles.
inline constexpr std::size_t kPointPositionRecordSize = 16;
int readPointPositionRecord(DPoint& location, const std::uint8_t* record, std::size_t length);

}  // namespace trellion
