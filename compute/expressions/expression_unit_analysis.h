// The unit dimension of compiled code: powers of the angle and distance units
// and whether the units fail to add up.
#pragma once

#include <cstdint>

#include "compute/expressions/expression_owner.h"
#include "compute/expressions/expression_tokens.h"

namespace trellion {

// Writes anglePower, distancePower and unitConflict of `code`. The owner (may
// be null for code without references) supplies its parents' units; when
// referenceParents is given, reference number k names parent
// referenceParents[k] (code compiled but not yet swapped in). variableUnits
// are the units of a function's variable, or null.
void computeCodeUnits(CalcCode* code, ExpressionOwner* owner, const std::int32_t* referenceParents,
                      const UnitPowers* variableUnits);

}  // namespace trellion
