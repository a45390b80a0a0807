// Objects made as the commands make them, for the fuzzers that build a small
// sketch first: a construction from its parents (none when a parent is
// missing), and a free point at a place.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/objects/gobj.h"
#include "model/update/propagation.h"

namespace trellion::fuzz_sketch {

inline GObj* make(ConstraintId constraint, std::initializer_list<GObj*> parents) {
    ListRef list = 0;
    for (GObj* parent : parents) {
        if (parent == nullptr) {
            freeList(&list);
            return nullptr;
        }
        listAppendPointer(&list, parent);
    }
    std::int16_t status = 0;
    GObj* obj = newGObjOfConstraint(kShown, list, constraint, nullptr, 0, true, false, &status);
    if (obj != nullptr) {
        recomputeGObj(obj, nullptr, true);
    }
    return obj;
}

inline GObj* point(double x, double y) {
    GObj* p = make(constraint::Free, {});
    if (p != nullptr) {
        setPointLocation(nullptr, p, true, x, y);
    }
    return p;
}

}  // namespace trellion::fuzz_sketch
