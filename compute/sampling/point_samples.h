// The shape class of points: the sample records of a traced point (and of
// every plot), written one per sample, and their hit and marquee tests.
// A record is a SampleRec: x, y, the driver's parameter and the state,
// which is the defined flag (0 undefined).
#pragma once

#include <cstdint>

#include "compute/sampling/sampler_data.h"
#include "core/rect16.h"

namespace trellion {

// A traced point at or beyond this many pixels is no sample.
inline constexpr double kFarthestSample = 30000.0;

// Stores one sample of the traced point with the driver's parameter t and
// returns the next write position.
std::byte* writePointSample(const GObj* traced, double t, std::byte* at);

// Whether the press hits the samples: piece starts and lone samples by a
// box around them, joined samples by the segment from the one before.
bool pointSamplesHitTest(Point16 press, GObj* sampler);
// A defined sample inside the rectangle, or for a curve a joined pair
// whose segment meets it.
bool pointSamplesMeetRect(const Rect16& rect, GObj* sampler);

}  // namespace trellion
