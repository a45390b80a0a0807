// Points plotted from values: a value (measured or fixed) as a position on
// any path, and why such a point does not exist when it is undefined.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

// Why a point plotted on a path is undefined (an item of string group 12):
// 18 when the measured value is not a real number, 16 when it lies outside
// the path's range, 17 at a discontinuity; 0 for other objects.
std::int32_t plottedPointReasonOf(const GObj* point);

// Whether the path has a point at the value's current value.
bool valuePlottableOnPath(GObj* value, GObj* path);

void installPlottedPoints();

}  // namespace trellion
