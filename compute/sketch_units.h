// The units a sketch measures in, and the conversions the expression code
// shares so that every path (literals, evaluation, batch programs) rounds the
// same way.
#pragma once

#include <cstdint>

namespace trellion {

enum AngleUnit : std::int32_t { kAngleRadians = 0, kAngleDegrees = 1, kAngleDirectedDegrees = 2 };
enum DistanceUnit : std::int32_t {
    kDistancePixels = 0,
    kDistanceCentimetres = 1,
    kDistanceInches = 2
};

inline constexpr double kDegreesToRadians = 0.017453292519943334;
inline constexpr double kRadiansToDegrees = 57.295779513082195;
inline constexpr double kDefaultPixelsPerInch = 100.0;

struct SketchUnits {
    std::int32_t angleUnit = kAngleRadians;
    std::int32_t distanceUnit = kDistancePixels;
    // Screen resolution from the preferences.
    double pixelsPerInch = kDefaultPixelsPerInch;
};

// Pixels per unit of a distance unit.
inline double distanceUnitScale(std::int32_t unit, double pixelsPerInch) {
    switch (unit) {
        case kDistanceCentimetres:
            return pixelsPerInch / 2.54;
        case kDistanceInches:
            return pixelsPerInch;
        default:
            return 1.0;
    }
}

inline double pixelsPerUnit(const SketchUnits& units) {
    return distanceUnitScale(units.distanceUnit, units.pixelsPerInch);
}

// An argument in the sketch's angle unit, in radians; an unknown unit gives 0.
inline double angleToRadians(double value, std::int32_t angleUnit) {
    switch (angleUnit) {
        case kAngleRadians:
            return value;
        case kAngleDegrees:
        case kAngleDirectedDegrees:
            return value * kDegreesToRadians;
        default:
            return 0.0;
    }
}

// A value in radians, in the sketch's angle unit; an unknown unit gives 0.
inline double radiansToAngleUnit(double value, std::int32_t angleUnit) {
    switch (angleUnit) {
        case kAngleRadians:
            return value;
        case kAngleDegrees:
        case kAngleDirectedDegrees:
            return value * kRadiansToDegrees;
        default:
            return 0.0;
    }
}

}  // namespace trellion
