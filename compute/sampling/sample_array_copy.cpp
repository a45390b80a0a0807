/*
 * Copies a sampler's records as raw bytes, after checking that it has an array.
 */
#include "compute/sampling/sample_array_copy.h"

#include "compute/sampling/sampler_data.h"

namespace trellion {

bool copySampleArray(const GObj* locus, std::vector<std::byte>& out) {
    if (!isSampler(locus)) {
        return false;
    }
    const SamplerData& data = samplerData(locus);
    if (data.samples == nullptr || data.settings.sampleCount < 0 || data.sampleStride <= 0) {
        return false;
    }
    // Widened before multiplying, so the product is not formed in 32 bits. A count of zero gives
    // an empty copy and still succeeds.
    const std::size_t bytes =
        std::size_t(data.settings.sampleCount) * std::size_t(data.sampleStride);
    out.assign(data.samples, data.samples + bytes);
    return true;
}

}  // namespace trellion
