#include "interact/tools/tool_sketch_copy.h"

#include <algorithm>

#include "core/stream.h"
#include "document/document_file.h"
#include "document/sketch_records.h"
#include "document/stream_format_info.h"
#include "model/sketch/current_sketch.h"

namespace trellion {
namespace {

constexpr std::uint32_t kCopyBlockBytes = 2048;

StreamFormatInfo toolEntryInfo() {
    StreamFormatInfo info = documentFormatInfo(kSaveFormatCurrent);
    info.entryKind = kToolEntry;
    info.entryVersion = documentFormatVersion(kSaveFormatCurrent, kToolEntry, false);
    return info;
}

}  // namespace

VqdErrTag copyToolSketch(Sketch* tool, Sketch** out) {
    *out = nullptr;
    StreamRef ref = 0;
    if (const VqdErrTag made = newMemoryStream(kCopyBlockBytes, &ref, 0); made != 0) {
        return made;
    }
    Sketch* const current = currentSketch();
    const StreamFormatInfo info = toolEntryInfo();
    VqdErrTag code = writeSketch(ref, tool, false, false, info);
    if (!isErrorCode(code)) {
        code = std::max(code, streamSeek(ref, 0, kSeekFromStart));
    }
    if (!isErrorCode(code)) {
        const VqdErrTag read = readSketch(nullptr, out, ref, nullptr, false, info, false);
        code = std::max(code, read);
        if (isErrorCode(read)) {
            *out = nullptr;
        }
    }
    freeStream(ref);
    setCurrentSketch(current);
    return code;
}

}  // namespace trellion
