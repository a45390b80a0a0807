// The speeds of motions: lengths in sketch pixels per heartbeat tick, in
// multiples of the preference motionBaseSpeed.
#pragma once

namespace trellion {

inline constexpr double kSlowSpeed = 1.0;
inline constexpr double kMediumSpeed = 3.0;
inline constexpr double kFastSpeed = 5.0;
inline constexpr double kSmallestSpeed = 0.00003;
inline constexpr double kLargestSpeed = 30000;
inline constexpr double kFasterFactor = 1.2599210498949;
inline constexpr double kSlowerFactor = 0.7937005259841;
// Continuous parameter animation counts this many seconds per tick.
inline constexpr double kSecondsPerTick = 0.033;

double motionBaseSpeed();
// Medium speed: 3 × motionBaseSpeed.
double mediumMotionSpeed();
// The new speed of a speed operation (relative multiplies), clamped to
// [0.00003, 30000] × motionBaseSpeed.
double changedSpeed(double current, double value, bool relative);
// Speed over medium speed (1 at medium).
double motionRate(double speed);

}  // namespace trellion
