// Sample records of traced straights, circles, polygons and arcs moved as an
// output pass places the sketch: coordinates shifted by the pass's origin
// offset, then scaled; screen values computed the same way, rounded and
// held to ±30000. Undefined samples are left as they are.
#pragma once

#include <cstddef>

#include "model/objects/kind_tables/shape_ops.h"
#include "model/update/output_placement.h"

namespace trellion {

// `records` holds a copy of the span's records, in the span's layout.
void placeShapeSamples(int shapeClass, std::byte* records, const SampleSpan& layout,
                       const OutputPlacement& placement);

}  // namespace trellion
