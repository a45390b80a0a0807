// A page's automatic-label counters as sketch-level records: entry version 1
// keeps them in one 1200, followed by 2400 + stream code for each kind whose
// sequence 1200 has no slot for; later entries one 2400 + stream code per
// kind, in kind order, and 2399 for the numbered sequence.
#pragma once

#include <cstdint>

#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "document/records/stream_format_info.h"

namespace trellion {

struct Sketch;

inline constexpr std::uint32_t kNumberedLabelCounterTag = 2399;

VqdErrTag writeLabelStateRecords(StreamRef ref, const StreamFormatInfo& info,
                                 const Sketch& sketch);
// Reads the record at the position, whose tag is given. A short record is
// damaged (40), a longer one read with 4; a stream code that names no kind
// is passed over.
VqdErrTag readLabelStateRecord(StreamRef ref, std::uint32_t tag, const StreamFormatInfo& info,
                               Sketch* sketch);

}  // namespace trellion
