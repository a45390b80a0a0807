// Linking objects into the sketch: parent and child lists, the object chain
// in construction order, and the drawing rings of the layers.
#pragma once

#include "core/memory/list_arena.h"

namespace trellion {

struct GObj;

// Whether an object was refused since the last call because a parent's
// children list was full (it holds kListMaxCount); the answer is cleared.
bool takeChildListFull();

// Stores the parent list (ownership passes) and appends the object to each
// parent's child list. False when memory runs out: the object is then in no
// child list and has no parents, and the list is freed.
bool attachParents(GObj* obj, ListRef parents);
// Takes the object out of each parent's child list.
void unlinkFromParents(GObj* obj);

// Where insertGObj puts the object: after the last object of the chain.
inline GObj* const kChainEnd = reinterpret_cast<GObj*>(~std::uintptr_t{0});
// Links the object after `after` (null for the start, kChainEnd for the end)
// and into its layer ring.
void insertGObj(GObj* obj, GObj* after);
// Takes the object out of the chain and its layer ring.
void removeGObj(GObj* obj);

void insertInLayerRing(GObj* obj);
void removeFromLayerRing(GObj* obj);
// After the object's layer order changed.
void relinkLayerRing(GObj* obj);

}  // namespace trellion
