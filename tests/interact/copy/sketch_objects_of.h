// The objects of a sketch in construction order, for tests that count and
// pick what a copy or paste made.
#pragma once

#include <vector>

#include "model/objects/gobj.h"
#include "model/sketch/sketch.h"

namespace trellion::testing {

inline std::vector<GObj*> objectsOf(const Sketch& sketch) {
    std::vector<GObj*> objects;
    for (GObj* obj = sketch.firstObject; obj != nullptr; obj = obj->next) {
        objects.push_back(obj);
    }
    return objects;
}

}  // namespace trellion::testing
