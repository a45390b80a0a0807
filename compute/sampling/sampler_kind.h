// The `Sampler` kind: setting a sampler up from its traced object and
// driver, its kind-table entries and the computes of the sampled
// constructions.
#pragma once

#include <cstdint>

#include "compute/sampling/sampler_data.h"
#include "model/paths/path_types.h"

namespace trellion {

// The kind's initialiser: `source` is null or the SamplerSettings a copy
// takes over. False when the sample array cannot be had.
bool setupSampler(GObj* sampler, void* source);
void freeSamplerData(GObj* sampler);

// The domain of a plot of `form` from its coordinate system and the visible
// window; sets the sampler's plotForm.
ParameterRange driverDomain(GObj* sampler, std::int32_t form);
// The domain of a new parametric locus: the one remembered for its driver
// type, or [0, one length unit] ([0, 100] in pixels) for a distance.
ParameterRange newParametricLocusDomain(const SamplerSettings& settings);
// After a new parametric locus is made: remember its domain for its driver
// type (a distance locus on the default domain forgets instead).
void rememberLocusDomain(const GObj* sampler);

std::int32_t computeSamplerLayer(const GObj* sampler);

// A new traced object for a geometric locus: 13 when its shape class does
// not take it; other samplers take any parent.
int samplerParentChange(const GObj* sampler, const GObj* newTraced);

void installSamplers();

}  // namespace trellion
