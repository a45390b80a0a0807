/*
 * Keeps, per object, a private copy of the sample records it was drawn from. Drawing writes to the
 * recording its thread has been pointed at by a PickRegionPassScope, or to the shared one when
 * there is none. Lookup, forgetting and clearing touch the shared one alone, so a band's regions
 * can be found only after mergePickRegions. Nothing here locks, so the merge must wait until the
 * bands have finished.
 */
#include "draw/regions/pick_region_recording.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace trellion {

namespace {

// Where this thread's pass records: a band's own recording, or the shared one.
thread_local PickRegionRecording* passRecording = nullptr;

PickRegionRecording& recordingOfThisPass() {
    return passRecording != nullptr ? *passRecording : pickRegionRecording();
}

std::vector<RecordedPickRegion>::iterator regionOf(std::vector<RecordedPickRegion>& regions,
                                                   const GObj* object) {
    return std::find_if(regions.begin(), regions.end(),
                        [object](const RecordedPickRegion& r) { return r.object == object; });
}

// The object's region, made at the end of the recording when it has none.
RecordedPickRegion& regionToReplace(PickRegionRecording& recording, const GObj* object) {
    // The reference returned lasts only until the recording next gains or loses a region, which
    // may move the others.
    auto& regions = recording.regions;
    auto it = regionOf(regions, object);
    if (it == regions.end()) {
        it = regions.insert(regions.end(), RecordedPickRegion{object, {}, {}});
    }
    return *it;
}

}  // namespace

PickRegionRecording& pickRegionRecording() {
    static PickRegionRecording recording;
    return recording;
}

void recordPickRegion(const GObj* object, const SampleSpan& samples) {
    RecordedPickRegion& region = regionToReplace(recordingOfThisPass(), object);
    // Three records of stride 40 give 120 bytes. A null pointer or a count or stride of zero or
    // less gives 0, and the object's earlier region is then replaced by an empty one, not kept.
    const std::size_t bytes = samples.records != nullptr && samples.count > 0 && samples.stride > 0
                                  ? std::size_t(samples.count) * std::size_t(samples.stride)
                                  : 0;
    region.records.resize(bytes);
    if (bytes != 0) {
        std::memcpy(region.records.data(), samples.records, bytes);
    }
    region.samples = samples;
    // The span must point at the region's own bytes, as the caller's may be freed or rewritten.
    // Moving a region keeps this true; copying one would leave the span on the source's bytes.
    region.samples.records = region.records.data();
    region.samples.count = bytes != 0 ? samples.count : 0;
}

// The pointer holds until the shared recording next changes.
const SampleSpan* recordedPickRegion(const GObj* object) {
    auto& regions = pickRegionRecording().regions;
    auto it = regionOf(regions, object);
    return it != regions.end() ? &it->samples : nullptr;
}

void forgetPickRegion(const GObj* object) {
    auto& regions = pickRegionRecording().regions;
    auto it = regionOf(regions, object);
    if (it != regions.end()) {
        regions.erase(it);
    }
}

void clearPickRegions() {
    pickRegionRecording().regions.clear();
}

// The earlier target is kept so that scopes can nest; they must end in reverse order, on the
// thread that opened them.
PickRegionPassScope::PickRegionPassScope(PickRegionRecording& recording)
    : previous_(passRecording) {
    passRecording = &recording;
}

PickRegionPassScope::~PickRegionPassScope() {
    passRecording = previous_;
}

void mergePickRegions(std::vector<PickRegionRecording>& passes) {
    PickRegionRecording& shared = pickRegionRecording();
    for (PickRegionRecording& pass : passes) {
        for (RecordedPickRegion& drawn : pass.regions) {
            // When two passes drew the same object the later one in the vector wins, and the
            // object keeps its place in the shared list.
            RecordedPickRegion& region = regionToReplace(shared, drawn.object);
            // The moved bytes stay where they were, and the span over them with them.
            region.records = std::move(drawn.records);
            region.samples = drawn.samples;
        }
        pass.regions.clear();
    }
}

void installPickRegionRecording() {
    installDrawnSamples(DrawnSamples{recordedPickRegion, forgetPickRegion});
}

}  // namespace trellion
