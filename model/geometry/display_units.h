// Conversions between the engine's internal units (radians, pixels) and the
// display units of the current sketch.
//
// The units live with the sketch and the pixels per unit with the
// measurements, both above the geometry; they reach it through this record,
// which the sketch code sets whenever a sketch becomes current or its units
// or the screen resolution change.
#pragma once

#include <array>

#include "core/math_constants.h"

namespace trellion {

struct DisplayUnits {
    int angleUnit = 0;   // 0 radians, 1 degrees shown as a magnitude, 2 directed degrees
    int lengthUnit = 0;  // 0 pixels, 1 centimetres, 2 inches
    // Pixels per length unit, by length unit; 100 pixels per inch until the
    // preferences say otherwise.
    std::array<double, 3> pixelsPerUnit{1.0, 100 / 2.54, 100.0};
};

void setDisplayUnits(const DisplayUnits& units);
const DisplayUnits& displayUnits();

// Unit 0 gives the value; 1 and 2 give it in radians from degrees; any other 0.
double angleFromDisplayUnit(int unit, double value);
// In the current angle unit (1 taken as 2 when directed): 0 radians as they
// are, 1 the magnitude in degrees, 2 signed degrees; any other unit 0.
double angleToDisplayUnit(double value, bool directed);
// Divided by the pixels per unit of the current length unit; unchanged for
// pixels (and for a unit the table does not hold).
double lengthToDisplayUnit(double value);
// The inverse: a length in the current unit as sketch pixels.
double lengthFromDisplayUnit(double value);

}  // namespace trellion
