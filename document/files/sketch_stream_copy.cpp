/*
 * Copies a sketch by writing it to a memory stream, rewinding and reading it back as a new one. An
 * error code skips the steps that remain, while a warning lets them go on, and the highest code
 * met is returned. Once the stream exists, each path frees it and restores the current sketch.
 */
#include "document/files/sketch_stream_copy.h"

#include <algorithm>

#include "core/streams/stream.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "document/records/sketch_records.h"
#include "document/records/stream_format_info.h"
#include "model/sketch/current_sketch.h"

namespace trellion {
namespace {

constexpr std::uint32_t kCopyBlockBytes = 2048;

}  // namespace

VqdErrTag copySketchThroughStream(Sketch* source, std::int32_t entryKind, DocumentRecord* document, Sketch** out) {
    *out = nullptr;
    StreamRef ref = 0;
    if (const VqdErrTag made = newMemoryStream(kCopyBlockBytes, &ref, 0); made != 0) {
        return made;
    }
    Sketch* const current = currentSketch();
    // One format description serves both the write and the read, so the two agree on entry kind
    // and version.
    StreamFormatInfo info = documentFormatInfo(kSaveFormatCurrent);
    info.entryKind = entryKind;
    info.entryVersion = documentFormatVersion(kSaveFormatCurrent, entryKind, false);
    VqdErrTag code = writeSketch(ref, source, entryKind == kPageEntry, false, info);
    if (!isErrorCode(code)) {
        // Taking the larger code keeps a warning from the write when the seek returns 0.
        code = std::max(code, streamSeek(ref, 0, kSeekFromStart));
    }
    if (!isErrorCode(code)) {
        const VqdErrTag read =
            readSketch(document, out, ref, document != nullptr ? document->owner : nullptr, false, info, false);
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
