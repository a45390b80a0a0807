// A command's objects planned first (constraint and parents each), then made
// as one batch: computed, selected and recorded as one "Construct" step, or
// not made at all.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace trellion {

struct GObj;

struct PlannedObject {
    std::int32_t constraint = 0;
    std::array<GObj*, 2> parents{};
    int parentCount = 0;
    // Construction data words (an intersection's candidate index, a point's
    // position on its path); none when empty.
    std::vector<std::uint32_t> data;
};

// The last object made, or null (nothing planned, or the batch failed).
GObj* buildPlannedObjects(const std::vector<PlannedObject>& plan);

// The points a batch just made (it selects what it made) show their labels
// when the sketch labels new points.
void labelNewPoints();

// The selection, oldest first.
std::vector<GObj*> selectionOldestFirst();

}  // namespace trellion
