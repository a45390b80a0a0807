// Puts the computed objects' kinds, computes and services into the tables of
// the object model (engine start-up).
#pragma once

namespace trellion {

struct GObj;

void installComputedObjects();

// The copy-value slot of value objects: the defined flag, and when defined
// the value and whether it exists.
void copyValueObject(GObj* to, const GObj* from);

// The compute of functions and derivatives: a function has no value of its
// own, so only its default caption is renewed.
void refreshFunctionCaption(GObj* obj, GObj* const* parents);

}  // namespace trellion
