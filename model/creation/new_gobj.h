// Creating an object of a constraint in the document's default style.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"

namespace trellion {

struct GObj;

// The style comes from the preferences, the sketch's colour of the kind's
// colour class, and a style donor among the parents where the constraint
// names one. Searches for an existing identical object.
GObj* newGObjOfConstraint(std::int32_t hidden, ListRef parents, std::int32_t constraint,
                          void* kindArgument, ListRef data, bool insert, bool recordUndo,
                          std::int16_t* status);
GObj* newShownGObjOfConstraint(std::int16_t* status, bool insert, bool recordUndo, ListRef data,
                               void* kindArgument, ListRef parents, std::int32_t constraint);

// Replaces the sketch's colour of class 3 by a colour drawn from the colour
// list (when it holds at least two).
void pickRandomColour();
// Engine start-up and tests: the generator starts again.
void resetRandomColourState();

}  // namespace trellion
