// Walks over an object's ancestors or descendants. The visitor decides, per
// object, whether the walk goes on past it; objects reached along several
// paths are visited once per path (visitors stop repeats with visit stamps).
// A visitor may start another walk.
#pragma once

namespace trellion {

struct GObj;

using GObjVisitor = int (*)(GObj* obj, void* data);

// Visits the object itself (includeSelf) or each of its parents in order;
// past every object whose visit answered non-zero the walk goes on with that
// object's parents, from the last to the first.
void walkAncestors(GObjVisitor visitor, void* data, bool includeSelf, GObj* obj);
// The same through the children lists.
void walkDescendants(GObjVisitor visitor, void* data, bool includeSelf, GObj* obj);

}  // namespace trellion
