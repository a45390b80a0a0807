// A copy of a page or a tool that shares nothing with its source: the sketch
// is written to a memory stream in the current format and read back.
#pragma once

#include <cstdint>

#include "core/result_codes.h"

namespace trellion {

struct DocumentRecord;
struct Sketch;

// Copies `source` as an entry of `entryKind` (kPageEntry or kToolEntry) into a
// new sketch of `document` (none for a tool kept by no document). The current
// sketch is left as it was. At 20 or more *out is null.
VqdErrTag copySketchThroughStream(Sketch* source, std::int32_t entryKind, DocumentRecord* document, Sketch** out);

}  // namespace trellion
