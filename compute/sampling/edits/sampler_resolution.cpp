/*
 * Moves a sampler's sample count one step and marks the sketch as changed only when the count
 * really moved; the stepping call builds on the plain one and then recomputes dependents.
 */
#include "compute/sampling/edits/sampler_resolution.h"

#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sampler_data.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/update/propagation.h"

namespace trellion {

bool changeSamplerResolution(GObj* sampler, bool up) {
    if (!isSampler(sampler)) {
        return false;
    }
    const std::int32_t before = samplerData(sampler).settings.sampleCount;
    // Scaling can succeed and still leave the count where it was, so the old count is compared
    // too.
    if (!scaleSamplerSampleCount(sampler, up) ||
        samplerData(sampler).settings.sampleCount == before) {
        return false;
    }
    // The sample count is saved with the sampler, and no undo step holds it.
    markChangeWithoutUndo(currentSketch());
    return true;
}

bool stepSamplerResolution(GObj* sampler, bool up) {
    if (!changeSamplerResolution(sampler, up)) {
        return false;
    }
    recomputeDependents(sampler);
    return true;
}

}  // namespace trellion
