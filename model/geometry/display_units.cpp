/*
 * Converts angles and lengths between internal values (radians, pixels) and display units, reading
 * the one shared record that setDisplayUnits replaces; only angleFromDisplayUnit is told its unit
 * by the caller.
 */
#include "model/geometry/display_units.h"

#include <cmath>

namespace trellion {
namespace {

DisplayUnits currentUnits;

}  // namespace

void setDisplayUnits(const DisplayUnits& units) {
    currentUnits = units;
}

const DisplayUnits& displayUnits() {
    return currentUnits;
}

double angleFromDisplayUnit(int unit, double value) {
    switch (unit) {
        case 0:
            return value;
        case 1:
        case 2:
            return value * kRadiansPerDegree;
        default:
            return 0.0;
    }
}

double angleToDisplayUnit(double value, bool directed) {
    // A directed angle in unit 1 is treated as unit 2, which keeps the sign: -π/2 gives -90 when
    // directed, 90 otherwise.
    const int unit = directed && currentUnits.angleUnit == 1 ? 2 : currentUnits.angleUnit;
    switch (unit) {
        case 0:
            return value;
        case 1:
            return std::fabs(value * kDegreesPerRadian);
        case 2:
            return value * kDegreesPerRadian;
        default:
            return 0.0;
    }
}

namespace {

// The pixels per unit of the current length unit; 1 for pixels and for a
// unit the table does not hold.
double pixelsPerLengthUnit() {
    const int unit = currentUnits.lengthUnit;
    // Unit 0 returns 1 whatever the table's first entry holds, and the upper bound keeps the index
    // inside the table.
    if (unit <= 0 || unit >= static_cast<int>(currentUnits.pixelsPerUnit.size())) {
        return 1.0;
    }
    return currentUnits.pixelsPerUnit[unit];
}

}  // namespace

double lengthToDisplayUnit(double value) {
    return value / pixelsPerLengthUnit();
}

double lengthFromDisplayUnit(double value) {
    return value * pixelsPerLengthUnit();
}

}  // namespace trellion
