// Dragging an end of a sampler's domain. An end dragged past the other one
// swaps the two, except that the fixed start of a curve with one free end
// stays: its domain then closes to one value and the curve is undefined
// until the end is dragged out again.
#pragma once

#include "compute/sampling/sampler_data.h"

namespace trellion {

// The start (domainMin) or the end (domainMax) takes `value`.
void moveDomainEnd(SamplerSettings& settings, bool start, double value);

}  // namespace trellion
