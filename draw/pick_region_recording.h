// The pick regions recorded while drawing: for each object drawn as a
// family of shapes, a copy of the sample records it was drawn from. Hit and
// marquee tests read the copy, so a press meets what is on the screen even
// when the samples were made again since. One record of state, reached
// through one accessor.
#pragma once

#include <cstddef>
#include <vector>

#include "model/objects/shape_ops.h"

namespace trellion {

struct GObj;

struct RecordedPickRegion {
    const GObj* object = nullptr;
    std::vector<std::byte> records;
    SampleSpan samples;  // over `records`
};

struct PickRegionRecording {
    std::vector<RecordedPickRegion> regions;
};

PickRegionRecording& pickRegionRecording();

// Replaces the object's recorded region with a copy of `samples`.
void recordPickRegion(const GObj* object, const SampleSpan& samples);
// Null when the object has no recorded region.
const SampleSpan* recordedPickRegion(const GObj* object);
void forgetPickRegion(const GObj* object);
void clearPickRegions();

// Lets the hit tests of the model read the recorded regions.
void installPickRegionRecording();

}  // namespace trellion
