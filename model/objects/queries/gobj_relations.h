// How objects relate through their constructions.
#pragma once

namespace trellion {

struct GObj;

// Both are the same transformation of possibly different sources: same
// transformation constraint, same parent count, equal parents after the
// first, equal construction data.
bool sameConstruction(const GObj* obj, const GObj* other);

// Whether one object is a parent of the other through the parent masks of
// their constraints, following chains of equal constructions down their
// first parents.
bool isMaskedParentOf(const GObj* obj, const GObj* other);

// Whether a motion controller can drive the object.
bool isAnimatableGObj(const GObj* obj);

}  // namespace trellion
