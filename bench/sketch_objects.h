// Objects made in the current sketch for benchmarks, through the creation
// routines a command uses: free points at a place, other objects computed.
#pragma once

#include <initializer_list>

#include "core/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/objects/gobj.h"
#include "model/update/propagation.h"

namespace trellion::bench {

inline GObj* make(ConstraintId constraint, std::initializer_list<GObj*> parents, double x = 0,
                  double y = 0) {
    ListRef list = 0;
    for (GObj* parent : parents) {
        listAppendPointer(&list, parent);
    }
    std::int16_t status = 0;
    GObj* obj = newGObjOfConstraint(kShown, list, constraint, nullptr, 0, true, false, &status);
    if (constraint == constraint::Free) {
        setPointLocation(nullptr, obj, true, x, y);
    } else {
        recomputeGObj(obj, nullptr, false);
    }
    return obj;
}

}  // namespace trellion::bench
