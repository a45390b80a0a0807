// Objects made in the current sketch the way a command makes them: through
// the creation routines, then computed.
#pragma once

#include <initializer_list>

#include "core/list_arena.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/objects/gobj.h"
#include "model/update/propagation.h"

namespace trellion::bench {

inline GObj* construct(ConstraintId constraint, std::initializer_list<GObj*> parents) {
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

inline GObj* freePoint(double x, double y) {
    GObj* point = construct(constraint::Free, {});
    setPointLocation(nullptr, point, true, x, y);
    return point;
}

}  // namespace trellion::bench
