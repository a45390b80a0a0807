// Sampling loci: the driver runs over the domain and the chain from it to
// the traced object is recomputed for each sample, on the calling thread;
// afterwards the driver and the chain are put back, so the sketch is as
// before but for the locus.
#pragma once

#include <cstdint>

#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;

// The compute of GeomLocus, ParametricLocus and CustomTransformedPath.
void sampleLocus(GObj* locus, GObj* const* parents);
// The compute of CustomTransformedPoint.
void customTransformPoint(GObj* point, GObj* const* parents);

// The traced point at domain value t; false when it is undefined there. The
// driver is left where t put it (see saveDriverState).
bool samplePointAt(GObj* sampler, double t, DPoint& point);

// The driver's state before an evaluation, put back (and the chain
// recomputed) by restoreDriverState.
struct DriverState {
    GObj* driver = nullptr;
    DPoint location;
    std::int32_t defined = 0;
    double value = 0;
    std::int32_t valueDefined = 0;
    bool parametric = false;
};
DriverState saveDriverState(GObj* sampler);
void restoreDriverState(GObj* sampler, const DriverState& state);

// Recomputes the chain of the parent list from `first` up to and with `last`.
void recomputeSampleChain(GObj* const* parents, std::int32_t count, GObj* last,
                          std::int32_t first);
// A sampler inside the chain that need not be resampled for this one.
bool skipNestedSampler(GObj* const* parents, std::int32_t count, std::int32_t index, GObj* last);
// Whether the dependency chains of two loci share an object.
bool chainsOverlap(const GObj* a, const GObj* b);

// The sampling state the per-tick pass reads: the locus's end kind. A closed
// locus, or one with both ends fixed (0 or 1), keeps its samples while only
// its driver moves along its path; a free end follows the driver, widening
// the domain, so such a locus must be sampled again.
int samplingStateOf(const GObj* locus);

}  // namespace trellion
