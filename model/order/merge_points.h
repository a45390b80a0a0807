// Merging one point into another. Every child of the merged point takes the
// target in its place; a child that thereby duplicates an existing object is
// itself replaced by that object (so merges cascade), one whose parents no
// longer satisfy its constraint is taken out. The changes are made entry by
// entry and then recorded as one undo step (types 3, 25 and 29).
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

// 0, or 100 when memory runs out (nothing then changes). The point's
// position is the one it had before any glide. A target made (or shown) for
// the merge is recorded with it, first, under `targetRecordType` (1 or 8;
// 0 for a target that was there).
int mergePoints(GObj* point, GObj* target, const double* savedX = nullptr,
                const double* savedY = nullptr, std::uint32_t targetRecordType = 0);

}  // namespace trellion
