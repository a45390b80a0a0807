// Documents of the older major versions (format versions 10 to 12), in their
// big-endian and little-endian flavours: read into one page, never written.
#pragma once

#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "document/records/stream_format_info.h"

namespace trellion {

struct Sketch;

// Reads the whole file (header, objects, trailer) into the sketch.
VqdErrTag readLegacySketch(StreamRef ref, Sketch* sketch, const StreamFormatInfo& info);

}  // namespace trellion
