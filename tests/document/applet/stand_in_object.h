// An object record that is in no sketch: its head and kind data set by the
// test, for the writers that only read an object's fields.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"

namespace trellion::testing {

struct StandInObject {
    StandInObject(ConstraintId constraint, KindId kind, std::initializer_list<GObj*> parents = {}) {
        obj()->constraint = constraint;
        obj()->kind = kind;
        obj()->selectable = 1;
        for (GObj* parent : parents) listAppendPointer(&obj()->parents, parent);
    }
    ~StandInObject() {
        freeList(&obj()->parents);
        freeList(&obj()->constructionData);
    }
    StandInObject(const StandInObject&) = delete;
    StandInObject& operator=(const StandInObject&) = delete;
    GObj* obj() { return reinterpret_cast<GObj*>(storage.data()); }
    template <typename T>
    T& data() {
        return *gobjKindData<T>(obj());
    }

    alignas(GObj) std::array<std::byte, sizeof(GObj) + 1024> storage{};
};

}  // namespace trellion::testing
