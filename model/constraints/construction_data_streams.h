// The construction-data streams of the layouts no kind owns: three reals
// (through the kinds' real-valued stream), blocks of 4 or 12 bytes kept as
// 32-bit words, one list item each, and the transformation layout's. Each
// moves the data alone; the document writes the construction type word in
// front of it.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;
struct RecordTransfer;

// `count` words of 4 bytes. Reading a record shorter than the words gives
// 40, a longer one 4 (the known part taken); writing an object whose list
// holds fewer items writes zeros for the missing ones.
std::int32_t streamWordsData(RecordTransfer& transfer, GObj* object, int count);

// Fills the stream of every construction-data layout these cover.
void installConstructionDataStreams();

}  // namespace trellion
