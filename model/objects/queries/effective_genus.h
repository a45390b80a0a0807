// The genus an object counts as: in a custom tool's sketch a given keeps the
// genus the tool recorded for it, whatever the object itself is.
#pragma once

#include "model/constraints/genus.h"

namespace trellion {

struct GObj;

// One pair of a custom-tool sketch's given-genus array.
struct ToolGivenGenus {
    GObj* given;
    GenusId genus;
};

GenusId effectiveGenus(const GObj* obj);

}  // namespace trellion
