// The speed the Motion Controller shows: the lowest and highest rate of the
// motions it drives, each with as many decimals as it needs (1 for rates of
// 1 or more, up to 4 for small ones), one number when they are equal, and
// nothing for no speed.
#pragma once

#include <string>

namespace trellion {

// Rates whose difference is below this read as one speed.
inline constexpr double kSameSpeedTolerance = 0.0001;

// 1 for 0 and for values of 1 or more; otherwise one more for every
// tenfold below 1, at most 4 (negative values take 4).
int motionSpeedDecimals(double value);

std::u16string formatMotionSpeedText(double lowest, double highest);

}  // namespace trellion
