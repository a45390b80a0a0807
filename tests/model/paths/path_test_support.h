// What the path tests share: a sampling callback that keeps what it is given.
#pragma once

#include <vector>

#include "model/objects/dpoint.h"

namespace trellion::testing {

struct Samples {
    std::vector<double> parameters;
    std::vector<DPoint> points;
};

inline int collectSample(void* user, double parameter, DPoint point, int) {
    auto* samples = static_cast<Samples*>(user);
    samples->parameters.push_back(parameter);
    samples->points.push_back(point);
    return static_cast<int>(samples->parameters.size());
}

}  // namespace trellion::testing
