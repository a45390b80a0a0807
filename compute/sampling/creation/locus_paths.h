// The dependency path from a locus's driver to its traced object, and the
// parent list of a new locus built from it.
#pragma once

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"

namespace trellion {

struct GObj;

// True when `traced` depends on `start`; the objects between them are then
// linked through their chain links in construction order, from the start
// to the traced object. With a driver path given for a GeomLocus, the path
// must not depend on the start.
bool findDependencyPath(GObj* driverPath, GObj* start, GObj* traced, bool geomLocus);

// The traced object; the driver's path when the start is a point; the start
// and the path's objects in order, ending with the traced object again.
// Null without a dependency path (*failure 0) or without memory (*failure 1).
ListRef makeLocusParents(GObj* start, GObj* traced, GObj* driverPath, int* failure,
                         ConstraintId construction);

}  // namespace trellion
