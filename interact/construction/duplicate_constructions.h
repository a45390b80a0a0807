// After a construction: existing objects that coincide with the new ones,
// because they stand on the same parents, are made visible. A dotted
// duplicate becomes dashed, by the construction's own undo step (the
// sub-record DashedDuplicates); a new object lying on an axis is drawn one
// width step wider. Only segments, rays and three kinds of arcs are compared.
#pragma once

#include <cstdint>
#include <vector>

namespace trellion {

struct GObj;

// The filter row of a construction type, or kNoDuplicateFilter.
inline constexpr int kNoDuplicateFilter = 4;
int duplicateFilterRow(std::int32_t constraint);

// Widens the new objects lying on an axis and answers the dotted duplicates,
// left as they are: the caller records them with the construction, then
// draws them dashed.
std::vector<GObj*> findDuplicateConstructions(GObj* const* created, int count);

}  // namespace trellion
