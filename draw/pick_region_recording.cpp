/*
 * Keeps copies of sample bytes in one function-local static list, keyed by object pointer and
 * searched linearly. Recording adds or refills an entry, lookups hand out a pointer into it, and
 * installing passes the lookup and the removal to the model as callbacks.
 */
#include "draw/pick_region_recording.h"

#include <algorithm>
#include <cstring>

namespace trellion {

namespace {

std::vector<RecordedPickRegion>::iterator regionOf(const GObj* object) {
    auto& regions = pickRegionRecording().regions;
    return std::find_if(regions.begin(), regions.end(),
                        [object](const RecordedPickRegion& r) { return r.object == object; });
}

}  // namespace

PickRegionRecording& pickRegionRecording() {
    static PickRegionRecording recording;
    return recording;
}

void recordPickRegion(const GObj* object, const SampleSpan& samples) {
    auto& regions = pickRegionRecording().regions;
    auto it = regionOf(object);
    if (it == regions.end()) {
        it = regions.insert(regions.end(), RecordedPickRegion{object, {}, {}});
    }
    // Null records, or a count or stride of zero or less, give an empty region that still has an
    // entry: its lookup returns a span with count 0, not null.
    const std::size_t bytes = samples.records != nullptr && samples.count > 0 && samples.stride > 0
                                  ? std::size_t(samples.count) * std::size_t(samples.stride)
                                  : 0;
    it->records.resize(bytes);
    if (bytes != 0) {
        std::memcpy(it->records.data(), samples.records, bytes);
    }
    it->samples = samples;
    // The span must point at the copy, not at the caller's memory. Moving an entry within the list
    // keeps its heap buffer, so the pointer stays good; copying an entry would not.
    it->samples.records = it->records.data();
    it->samples.count = bytes != 0 ? samples.count : 0;
}

// The result points into the list, so use it before another region is recorded, forgotten or
// cleared.
const SampleSpan* recordedPickRegion(const GObj* object) {
    auto it = regionOf(object);
    return it != pickRegionRecording().regions.end() ? &it->samples : nullptr;
}

void forgetPickRegion(const GObj* object) {
    auto& regions = pickRegionRecording().regions;
    auto it = regionOf(object);
    if (it != regions.end()) {
        regions.erase(it);
    }
}

void clearPickRegions() {
    pickRegionRecording().regions.clear();
}

void installPickRegionRecording() {
    installDrawnSamples(DrawnSamples{recordedPickRegion, forgetPickRegion});
}

}  // namespace trellion
