// The shared orderedSpan of paths whose length grows linearly with the
// parameter (straights and polygons).
#pragma once

#include "model/paths/path_types.h"

namespace trellion {

// Orders t0 and t1 (forward when t0 < t1) and measures the stretch with
// `lengthPerParameter`; the returned range is the path's own span: [0, 1] for
// closed and two-ended paths, [0, high] for one-ended ones, the ordered pair
// for endless ones. A closed path takes the other way round when it is
// shorter, which flips forward.
OrderedSpan defaultOrderedSpan(double t0, double t1, PathShape shape, double lengthPerParameter);

}  // namespace trellion
