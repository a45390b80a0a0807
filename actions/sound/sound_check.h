// Whether a function is likely to be heard, checked before a sound button is
// made for it: the first 20 seconds are sampled as they would play.
#pragma once

#include <span>

#include "core/result_codes.h"

namespace trellion {

struct GObj;

struct SoundAnalysis {
    // Half the direction changes over the 20 seconds: about the periods.
    int oscillations = 0;
    // The most direction changes within one block of 0.1 s.
    int largestPerBlock = 0;
    // Over the defined values.
    double largestMagnitude = 0;
    double smallestMagnitude = 0;
};

// Samples the function in 200 blocks of 2205 values from x = 0; undefined
// values count as 0. False when no value was defined (or it cannot be
// evaluated), leaving the analysis at zero.
bool analyseSoundFunction(GObj* function, SoundAnalysis* analysis);
// 0, or the warning: too quiet, not oscillating, too slow, always clipped.
VqdErrTag checkSoundFunction(GObj* function);

// Before a sound button is made for the functions: offers radians when the
// first uses trigonometry, then warns about the first function. 1 to go on,
// 0 when the user cancelled a warning.
int confirmTrigAngleUnits(std::span<GObj* const> functions);

}  // namespace trellion
