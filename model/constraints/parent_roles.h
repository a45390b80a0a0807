// What each construction's compute reads of its parents: the number of
// parents and the kind of data each one must carry. Objects read from
// outside (documents, pasted data) are checked against it before they are
// made, so a compute never reads a parent's data as another kind's.
#pragma once

#include <cstdint>

#include "model/constraints/constraint.h"

namespace trellion {

struct GObj;

// Whether the parents fit the construction's roles. Constructions whose
// computes check their parents themselves (and those without a compute)
// take any parents.
bool parentRolesFit(ConstraintId constraint, GObj* const* parents, std::int32_t count);

}  // namespace trellion
