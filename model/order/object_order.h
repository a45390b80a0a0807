// Construction order: the object chain keeps every parent before its
// children, because propagation recomputes in chain order. Whatever gives an
// object new parents restores the order here. Visit stamps double as chain
// positions right after these routines (renumberGObjs).
#pragma once

#include <cstddef>

namespace trellion {

struct GObj;

// Whether `other` is among the object's parents, recursively. Spends a fresh
// visit stamp, so the stamps no longer give chain positions afterwards.
bool isAncestor(GObj* obj, GObj* other);

// Each object's visit stamp becomes its chain position, the sketch's stamp
// the object count.
void renumberGObjs();

// Relinks the object right after `other`, keeping the stamps of the objects
// in between equal to their positions.
void moveGObjAfter(GObj* obj, GObj* other);

// Moves the object after its latest parent in the sketch when that parent
// does not come before it; whether it moved.
bool moveBehindLatestParent(GObj* obj);
// For each child that moves, the same for its own children, recursively.
void reorderDescendants(GObj* obj);
// After the object got new parents: it and everything below it follow their
// parents again, and the stamps give the chain positions.
void reorderAfterParents(GObj* obj);
void reorderWithStamps(bool renumberFirst, bool moveObject, GObj* obj);

// The same for many objects at once (the children a merge hands over): those
// that now come before a parent move, with everything that depends on them
// and in their order, behind the latest parent any of them has outside that
// group. One pass, however many move; the stamps give the chain order
// before (gaps allowed) and the chain positions after.
void reorderBehindNewParents(GObj* const* objects, std::size_t count);

// Selected points that follow a selected non-point move to the head of the
// selection, the rest keeping their order.
void pointsFirstInSelection();

}  // namespace trellion
