// Whole numbers from floating-point values that come from styles, documents
// and computations, where a plain cast of a NaN or of a value out of range
// would be undefined.
#pragma once

namespace trellion {

// v truncated toward zero and held to [low, high]; NaN gives low.
constexpr int truncateToRange(double v, int low, int high) {
    if (!(v > low)) {
        return low;
    }
    if (v >= high) {
        return high;
    }
    return static_cast<int>(v);
}

}  // namespace trellion
