// The pick regions recorded while drawing: for each object drawn as a
// family of shapes, a copy of the sample records it was drawn from. Hit and
// marquee tests read the copy, so a press meets what is on the screen even
// when the samples were made again since. One record of state, reached
// through one accessor; a band drawn on a worker thread records into a
// recording of its own (PickRegionPassScope), which is merged into the
// shared one, band by band, once the bands have drawn.
#pragma once

#include <cstddef>
#include <vector>

#include "model/objects/kind_tables/shape_ops.h"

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

// The shared recording, which the hit tests read.
PickRegionRecording& pickRegionRecording();

// Replaces the object's region in the recording of the pass this thread
// draws with a copy of `samples`.
void recordPickRegion(const GObj* object, const SampleSpan& samples);
// Null when the object has no recorded region.
const SampleSpan* recordedPickRegion(const GObj* object);
void forgetPickRegion(const GObj* object);
void clearPickRegions();

// For its lifetime, the calling thread records into `recording`.
class PickRegionPassScope {
  public:
    explicit PickRegionPassScope(PickRegionRecording& recording);
    ~PickRegionPassScope();
    PickRegionPassScope(const PickRegionPassScope&) = delete;
    PickRegionPassScope& operator=(const PickRegionPassScope&) = delete;

  private:
    PickRegionRecording* previous_;
};

// Moves the regions of each pass's recording into the shared one, in the
// order of `passes`, as if their passes had recorded there one after another.
void mergePickRegions(std::vector<PickRegionRecording>& passes);

// Lets the hit tests of the model read the recorded regions.
void installPickRegionRecording();

}  // namespace trellion
