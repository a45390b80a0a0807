// Measurements, calculations and parameters show their values through the
// caption machinery: their kind data starts with a caption's fields, so the
// text kind's drawing, hit test, colour class and text operations serve them.
#pragma once

#include "core/rect16.h"

namespace trellion {

struct GObj;

// Fills the text slots of the Measure and Expression kinds (after the text
// kind is installed, whose entries they share).
void installValueTextSlots();

// Lays out only the branches of the caption that changed since its last
// layout (a rewritten value marks its own), then sets the box from it;
// nothing while no measuring port can be had.
void layoutValueObject(GObj* obj);

// Where the caption's root is drawn: inside the margins, on its baseline.
Point16 valueCaptionOrigin(const GObj* obj);

}  // namespace trellion
