// A point of sketch coordinates as doubles (y grows downward).
#pragma once

namespace trellion {

struct DPoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const DPoint&, const DPoint&) = default;
};

}  // namespace trellion
