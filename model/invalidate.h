// Growing the current sketch's invalid rectangle.
#pragma once

#include "core/rect16.h"

namespace trellion {

struct GObj;

// Adds a defined, shown object's screen box to the current sketch's invalid
// rectangle.
void invalidateGObj(const GObj* obj);
// Unites the rectangle into the current sketch's invalid rectangle.
void sketchInvalidateRect(const Rect16& rect);

}  // namespace trellion
