// The Split/Merge command: what it offers for the selection, and carrying it
// out (splitting a shared point, detaching a point from its definition,
// merging a point onto a path or into another point).
#pragma once

#include <cstdint>

#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;

// Operations of the command state.
inline constexpr std::int32_t kMergeSplitPoints = 0;
inline constexpr std::int32_t kMergeDetach = 1;
inline constexpr std::int32_t kMergeSplitFromPath = 6;
inline constexpr std::int32_t kMergeOntoPath = 7;
inline constexpr std::int32_t kMergeOntoPicture = 8;

// The state's row: the command that carries it out.
inline constexpr std::int32_t kSplitCommandRow = 15;
inline constexpr std::int32_t kMergeCommandRow = 16;

struct MergeCommandState {
    std::int32_t text = 0;  // item of the menu string group
    std::int32_t operation = 0;
    std::int32_t row = 0;
    std::int32_t kind = 0;
};

// Whether the selection offers a split or a merge, and which.
bool mergeCommandState(MergeCommandState& out);

// Split (or with detach, detach) the first selected point. A result code.
int splitMergeCommand(bool detach);
// The menu's merge of the selection: the free point onto the other point or
// path. A result code.
int mergeCommand(std::int32_t operation);

// A dragged point released onto an object: onto a path (constraint 15),
// into a point, or, given a second object, onto the intersection of the
// target and it of that constraint (made or reused, placed by the release
// position). A drop does not glide. A drop onto the point itself or onto
// what is built on it merges nothing: -1.
int mergePointOnto(std::int32_t constraint, GObj* target, GObj* point, bool fromDrop,
                   DPoint release = {}, GObj* second = nullptr);

}  // namespace trellion
