// The construction-data streams of the plain layouts: one to three reals
// and blocks of 4 or 12 bytes, kept item by item in the object's
// construction-data list (a real or a 32-bit word per item), and the
// transformation layout's. Each moves the data alone; the document writes
// the construction type word in front of it.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;
struct RecordTransfer;

// Reals: 8 bytes each. Words: 4 bytes each. Reading a record shorter than
// the layout gives 40, a longer one 4 (the known part taken); writing an
// object whose list holds fewer items writes zeros for the missing ones.
std::int32_t streamRealsData(RecordTransfer& transfer, GObj* object, int count);
std::int32_t streamWordsData(RecordTransfer& transfer, GObj* object, int count);

// Fills the stream of every construction-data layout these cover.
void installConstructionDataStreams();

}  // namespace trellion
