/*
 * Passes the tool to the document layer's stream copier as a tool entry, returning its result
 * unchanged.
 */
#include "interact/tools/tool_sketch_copy.h"

#include "document/files/sketch_stream_copy.h"
#include "document/records/stream_format_info.h"

namespace trellion {

VqdErrTag copyToolSketch(Sketch* tool, Sketch** out) {
    return copySketchThroughStream(tool, kToolEntry, nullptr, out);
}

}  // namespace trellion
