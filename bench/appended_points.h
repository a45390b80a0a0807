// Objects appended straight to a benchmark's sketch, without the creation
// routines, so that a scene of ten thousand objects is built in moments.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/gobj_alloc.h"
#include "model/sketch/sketch.h"

namespace trellion::bench {

// A defined point of the construction, with one parent or none, at the end
// of the sketch's chain.
inline GObj* appendPoint(Sketch* sketch, std::int32_t constraint, GObj* parent) {
    GObjHead head;
    head.constraint = constraint;
    GObj* obj = allocGObj(kind::Point, head);
    obj->genus = genus::Point;
    obj->defined = 1;
    if (parent != nullptr) {
        listAppendPointer(&obj->parents, parent);
        listAppendPointer(&parent->children, obj);
    }
    obj->previous = sketch->lastObject;
    obj->next = nullptr;
    (sketch->lastObject ? sketch->lastObject->next : sketch->firstObject) = obj;
    sketch->lastObject = obj;
    return obj;
}

}  // namespace trellion::bench
