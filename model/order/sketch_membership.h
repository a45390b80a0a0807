// Taking objects out of the sketch for undo and putting them back. An object
// out of the sketch keeps its own parent list but leaves its parents' child
// lists, so nothing in the sketch reaches it; the record that took it out
// holds it until the record goes.
#pragma once

#include <cstddef>

namespace trellion {

struct GObj;

void takeOutOfSketch(GObj* obj);
// Back into the chain where it stood when it was taken out (right after its
// latest parent when that place is gone; at the start when it has none in
// the sketch), into its layer ring and its parents' child lists.
// False when a child list cannot grow (the object is then back in the chain
// but missing from some child lists).
bool putBackIntoSketch(GObj* obj);

// Frees objects that are out of the sketch (those in it are left alone).
// Their parent lists go first: a held object may name another held one.
void destroyTakenOut(GObj* const* objects, std::size_t count);

// Engine reset: forgets where taken-out objects stood.
void forgetChainNeighbours();

// Whether the object is shown, defined and in the sketch: what undo selects.
bool isSelectableAfterUndo(const GObj* obj);

}  // namespace trellion
