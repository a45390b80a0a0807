#include "compute/sampling/edits/sampler_resolution.h"

#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sampler_data.h"
#include "model/update/propagation.h"

namespace trellion {

bool changeSamplerResolution(GObj* sampler, bool up) {
    if (!isSampler(sampler)) {
        return false;
    }
    const std::int32_t before = samplerData(sampler).settings.sampleCount;
    return scaleSamplerSampleCount(sampler, up) &&
           samplerData(sampler).settings.sampleCount != before;
}

bool stepSamplerResolution(GObj* sampler, bool up) {
    if (!changeSamplerResolution(sampler, up)) {
        return false;
    }
    recomputeDependents(sampler);
    return true;
}

}  // namespace trellion
