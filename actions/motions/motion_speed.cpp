/*
 * Derives speeds from the preference motionBaseSpeed on each call, so a changed preference counts
 * at once.
 */
#include "actions/motions/motion_speed.h"

#include <algorithm>

#include "model/sketch/preferences.h"

namespace trellion {

double motionBaseSpeed() {
    return globalPreferences().motionBaseSpeed;
}

double mediumMotionSpeed() {
    return kMediumSpeed * motionBaseSpeed();
}

double changedSpeed(double current, double value, bool relative) {
    const double base = motionBaseSpeed();
    const double speed = relative ? current * value : value;
    return std::clamp(speed, kSmallestSpeed * base, kLargestSpeed * base);
}

double motionRate(double speed) {
    // With a base of 2, medium is 6 and speed 12 gives 2.
    return speed / mediumMotionSpeed();
}

}  // namespace trellion
