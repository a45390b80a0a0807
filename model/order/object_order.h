// Construction order: the object chain keeps every parent before its
// children, because propagation recomputes in chain order. Whatever gives an
// object new parents restores the order here. Each object's chain position
// is its own field, apart from the visit stamps that propagation and the
// searches spend, so no walk can upset the order these routines read.
#pragma once

#include <cstddef>
#include <vector>

namespace trellion {

struct GObj;

// Whether `other` is among the object's parents, recursively. Spends a fresh
// visit stamp.
bool isAncestor(GObj* obj, GObj* other);

// Each object's chain position becomes its place in the chain (0, 1, 2 ...).
void renumberGObjs();

// Relinks the object right after `other`, keeping the chain positions of the
// objects in between.
void moveGObjAfter(GObj* obj, GObj* other);

// Moves the object after its latest parent in the sketch when that parent
// does not come before it; whether it moved.
bool moveBehindLatestParent(GObj* obj);
// For each child that moves, the same for its own children, recursively.
void reorderDescendants(GObj* obj);
// After the object got new parents: it and everything below it follow their
// parents again, and the chain positions are renumbered.
void reorderAfterParents(GObj* obj);
void reorderWithStamps(bool renumberFirst, bool moveObject, GObj* obj);

// The same for many objects at once (the children a merge hands over): those
// that now come before a parent move, with everything that depends on them
// and in their order, behind the latest parent any of them has outside that
// group. One pass, however many move; the chain positions give the order
// before (gaps allowed) and are renumbered after.
void reorderBehindNewParents(GObj* const* objects, std::size_t count);

// The chain of the current sketch as it stands, first object first.
std::vector<GObj*> chainOrder();
// The objects in the order they stand in the current sketch's chain, each
// once; those outside it follow in the order given.
std::vector<GObj*> inConstructionOrder(const std::vector<GObj*>& objects);
// Relinks the chain in the given order: nothing moves unless the objects are
// exactly those of the chain and each follows its parents. Whether it did.
bool restoreChainOrder(const std::vector<GObj*>& order);

// Selected points that follow a selected non-point move to the head of the
// selection, the rest keeping their order.
void pointsFirstInSelection();

}  // namespace trellion
