// Parameter parents for transformation tests: points, straights, values and
// angle markers whose geometry the test sets directly.
#pragma once

#include <map>
#include <utility>

#include "model/transform/transform_sources.h"

namespace trellion::testing {

// The maps are static, so they are shared by the whole test program and outlive each test. Their
// keys are bare addresses, and an old entry could match a new object at the same address, hence
// the clearing on install.
struct FakeTransformSources {
    static inline std::map<const GObj*, DPoint> points;
    static inline std::map<const GObj*, std::pair<DPoint, DPoint>> straights;
    static inline std::map<const GObj*, double> values;

    static void install() {
        points.clear();
        straights.clear();
        values.clear();
        TransformSources& s = transformSources();
        s.pointLocation = [](const GObj* obj, DPoint& out) {
            const auto it = points.find(obj);
            // An unknown object gives false and leaves `out` untouched. The comma expression
            // assigns the location and then yields true.
            return it != points.end() && ((out = it->second), true);
        };
        s.straightPoints = [](const GObj* obj, DPoint& p1, DPoint& p2) {
            const auto it = straights.find(obj);
            if (it == straights.end())
                return false;
            p1 = it->second.first;
            p2 = it->second.second;
            return true;
        };
        s.measuredValue = [](const GObj* obj, double& out) {
            const auto it = values.find(obj);
            return it != values.end() && ((out = it->second), true);
        };
        // Marker angles are looked up in `values` too, so a test sets both in the same way.
        s.markerAngle = s.measuredValue;
    }
};

}  // namespace trellion::testing
