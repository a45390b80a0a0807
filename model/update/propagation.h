// Change propagation. The object chain is in construction order (every
// parent before its children), so the dependents of a change are found in
// one pass over the chain and recomputed in that same order, each once.
#pragma once

#include "core/rect16.h"

namespace trellion {

struct GObj;

// Recomputes one object from its parents: a custom tool's given is left
// alone; the object is defined only with defined parents when its constraint
// asks so; a defined object runs its constraint's compute. With moveLabel the
// separate label is placed again; with a rectangle the new bounds are united
// into it.
void recomputeGObj(GObj* obj, Rect16* rect, bool moveLabel);

// Stamps the start (one object, or with single false a chain through chain
// links) and links it and everything that depends on it into a chain in
// construction order, stored back through *start. Returns the chain's length.
int collectDependents(GObj** start, bool single);

// Recomputes a chain through chain links (fromChain) or a null-terminated
// array, invalidating each object's old and new box.
void recomputeChain(GObj* first, GObj* const* array, bool fromChain);

// The object and all that depends on it, recomputed in construction order.
void recomputeDependents(GObj* obj);

// A new null-terminated array of the object and its dependents in
// construction order (free with freeWithReserve), or null when out of memory.
GObj** dependentsArray(GObj* obj);

void refreshGObj(GObj* obj);

// Every object of the current sketch in construction order; withOldBoxes
// also invalidates where the objects were.
void recomputeSketch(bool withOldBoxes);

struct RecomputePair {
    GObj* obj;
    int flags;  // bit 2 without bit 0: state restored by the caller, only invalidate
};
// For an array ended by a null object.
void recomputeListAndInvalidate(const RecomputePair* pairs);

// Reverses a chain through chain links in place.
void reverseChain(GObj** start);

}  // namespace trellion
