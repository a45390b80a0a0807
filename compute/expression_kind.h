// Puts the computed objects' kinds, computes and services into the tables of
// the object model (engine start-up).
#pragma once

namespace trellion {

struct GObj;

void installComputedObjects();

// The copy-value slot of value objects: the defined flag, and when defined
// the value and whether it exists.
void copyValueObject(GObj* to, const GObj* from);

}  // namespace trellion
