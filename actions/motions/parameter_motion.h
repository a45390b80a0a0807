// Kind 5: a parameter running through its domain, continuously or in jumps.
#pragma once

#include <cstdint>

#include "actions/motions/motion_record.h"

namespace trellion {

// Fills the motion from the parameter's own animation settings; a target
// that is no parameter gets genus 0, which its start refuses.
void initParameterMotion(MotionRec* m);

// Directions: 0 increasing, 1 decreasing, 2 both ways, 3 random.
inline constexpr int kParameterIncreasing = 0;
inline constexpr int kParameterDecreasing = 1;
inline constexpr int kParameterBothWays = 2;
inline constexpr int kParameterRandom = 3;
void setupParameterMotion(bool continuous, double seconds, double change, MotionRec* m, double low,
                          double high, bool once, int direction, std::int32_t genus);

}  // namespace trellion
