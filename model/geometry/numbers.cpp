#include "model/geometry/numbers.h"

#include <cmath>
#include <cstdint>

namespace trellion {

double wrapUnitInterval(double x) {
    if (x < 0) {
        x += 1 - std::ceil(x);
    }
    return x - std::floor(x);
}

int gcdInt(int a, int b) {
    if (a == 0 || b == 0) {
        return 0;
    }
    // 64-bit steps: the 32-bit remainder of INT_MIN by -1 overflows.
    std::int64_t x = a;
    std::int64_t y = b;
    while (y != 0) {
        const std::int64_t r = x % y;
        x = y;
        y = r;
    }
    return static_cast<int>(x);
}

}  // namespace trellion
