// What each construction makes of its parents and reads of them: the kind of
// object it makes, the number of parents and the kind of data each one must
// carry. Objects read from outside (documents, pasted data) are checked
// against it before they are made, so a compute never reads a parent's data
// as another kind's nor writes an object's data as another kind's.
#pragma once

#include <cstdint>

#include "model/constraints/constraint.h"

namespace trellion {

struct GObj;

// Whether the parents fit the construction's roles. Constructions whose
// computes check their parents themselves (and those without a compute)
// take any parents; a transformation, which writes its first parent's image,
// takes none without a first parent, and one of a set kind only a first
// parent whose image is of that kind.
bool parentRolesFit(ConstraintId constraint, GObj* const* parents, std::int32_t count);
// The same with the construction's record (null for none) already looked up,
// as every recompute of a drag has it.
bool parentRolesFit(const Constraint* record, ConstraintId constraint, GObj* const* parents,
                    std::int32_t count);

// The kind a construction makes of a first parent: its own, or the image
// kind of the first parent's; kUnknownKind for an image without one.
KindId constructionKind(const Constraint& record, const GObj* firstParent);

// The kind an object of this construction and first parent is made as, and
// so the only kind a stored one may claim: a free object keeps `givenKind`,
// any other is of the kind its construction makes; kUnknownKind for a number
// that is no construction. Creation and the document reader both ask here.
KindId objectKind(ConstraintId constraint, KindId givenKind, const GObj* firstParent);

// Whether a stored object of this kind, construction and parents is one the
// construction makes: of the kind it makes of those parents, the parents
// fitting its roles. A free object is of any kind.
bool storedConstructionFits(ConstraintId constraint, KindId kind, GObj* const* parents,
                            std::int32_t count);

}  // namespace trellion
