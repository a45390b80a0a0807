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
// take any parents; one computed as the image of its first parent takes only
// a first parent whose image is of the kind the construction makes.
bool parentRolesFit(ConstraintId constraint, GObj* const* parents, std::int32_t count);
// The same with the construction's record (null for none) already looked up,
// as every recompute of a drag has it.
bool parentRolesFit(const Constraint* record, ConstraintId constraint, GObj* const* parents,
                    std::int32_t count);

// The kind a construction makes of these parents: its own, or the image kind
// of its first parent's; kUnknownKind for a number that is no construction
// and for an image without a first parent.
KindId constructionKind(ConstraintId constraint, GObj* const* parents, std::int32_t count);

// Whether a stored object of this kind, construction and parents is one the
// construction makes: of the kind it makes of those parents, the parents
// fitting its roles. A free object is of any kind.
bool storedConstructionFits(ConstraintId constraint, KindId kind, GObj* const* parents,
                            std::int32_t count);

}  // namespace trellion
