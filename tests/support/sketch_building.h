// Objects made in the current sketch the way a command makes them: through
// the creation routines, then computed. Free of the test framework, so the
// benchmarks build their sketches with the same helpers as the tests.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/memory/list_arena.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/objects/gobj.h"
#include "model/update/propagation.h"

namespace trellion::testing {

// The new object, computed; an existing identical one as the creation
// routines found it; null when it could not be made.
inline GObj* buildInSketch(ConstraintId constraint, std::initializer_list<GObj*> parents) {
    ListRef list = 0;
    for (GObj* parent : parents) {
        listAppendPointer(&list, parent);
    }
    std::int16_t status = 0;
    GObj* obj = newGObjOfConstraint(kShown, list, constraint, nullptr, 0, true, false, &status);
    if (obj != nullptr && status == 0) {
        recomputeGObj(obj, nullptr, true);
    }
    return obj;
}

inline GObj* freePointInSketch(double x, double y) {
    GObj* point = buildInSketch(constraint::Free, {});
    if (point != nullptr) {
        setPointLocation(nullptr, point, true, x, y);
    }
    return point;
}

}  // namespace trellion::testing
