// The construction data made of doubles (a unit point's unit distance, a
// plotted point's fixed coordinates, a fixed value on a path): 8 or 16 bytes,
// little-endian, one list item per value.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;
struct RecordTransfer;

// Measure, write or read `count` values. Reading: a record shorter than the
// values is damaged (40), a longer one is read with warning 4; 100 when the
// list cannot be made.
std::int32_t streamRealConstructionData(RecordTransfer& transfer, GObj* obj, int count);

void installRealConstructionData();

}  // namespace trellion
