// The system's angle constants, in one place. π and its fractions are the
// 14-digit values the engine has always written (documents, measurements and
// transformations depend on those bits); a circle path's full turn is the
// double nearest 2π, as circle parameters have always been measured.
#pragma once

namespace trellion {

inline constexpr double kPi = 3.1415926535898;
inline constexpr double kTwoPi = 6.2831853071796;
inline constexpr double kHalfPi = 1.5707963267949;
inline constexpr double kQuarterPi = 0.78539816339745;
inline constexpr double kThreeQuarterPi = 2.35619449019235;
// π/12, the step of snapped directions.
inline constexpr double kFifteenDegrees = 0.26179938779915;

inline constexpr double kCircleFullAngle = 6.283185307179586;

inline constexpr double kRadiansPerDegree = 0.017453292519943334;
inline constexpr double kDegreesPerRadian = 57.295779513082195;

}  // namespace trellion
