// Merging a free point onto a path (it becomes a point on the path) or a
// picture onto a point, with the handler of its undo sub-record (type 4).
#pragma once

#include <cstddef>
#include <cstdint>

namespace trellion {

struct GObj;

// 0, or 100 when the record or the position list cannot be made.
int mergeOntoObject(GObj* obj, GObj* target, std::int32_t constraint);
// Handler of type 4.
int undoMerge(std::byte* payload, std::size_t length, int direction);

}  // namespace trellion
