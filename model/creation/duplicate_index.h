// The objects of the current sketch by their parents, so that the duplicate
// search finds the objects with the same parents (in either order) without
// walking a parent's children, which a point of a large fan has by the
// hundred thousand. Whoever changes an object's parents forgets it first and
// indexes it again afterwards; linking to and unlinking from the parents does
// both.
#pragma once

#include "core/memory/list_arena.h"

namespace trellion {

struct GObj;
struct Sketch;
class DuplicateIndex;

// Enters the object under its parents (nothing for an object without any,
// or one already entered).
void indexObjectParents(GObj* obj);
// Takes the object out of the index; nothing when it is not in it.
void forgetObjectParents(GObj* obj);
// With the sketch: its objects go with it, unindexed one by one.
void freeDuplicateIndex(const Sketch* sketch);

// False when memory ran out while indexing: the index is then incomplete.
bool duplicateIndexUsable();
// Calls `visit` with every indexed object of the current sketch whose
// parents are the given ones, in the same or the reversed order.
void visitObjectsWithParents(ListRef parents, void (*visit)(GObj* obj, void* context),
                             void* context);

template <typename Visit>
void forEachObjectWithParents(ListRef parents, Visit&& visit) {
    visitObjectsWithParents(
        parents, [](GObj* obj, void* context) { (*static_cast<Visit*>(context))(obj); }, &visit);
}

}  // namespace trellion
