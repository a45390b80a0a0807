#include "document/legacy/legacy_sketch.h"

#include "document/busy_period.h"
#include "document/legacy/legacy_reader.h"
#include "model/sketch/sketch.h"

namespace trellion {

VqdErrTag readLegacySketch(StreamRef ref, Sketch* sketch, const StreamFormatInfo& info) {
    (void)info;
    LegacyRead read;
    read.ref = ref;
    read.sketch = sketch;
    VqdErrTag running = readLegacyHeader(read);
    if (isErrorCode(running)) {
        return running;
    }
    read.objects.assign(static_cast<std::size_t>(read.objectCount) + 1, nullptr);
    for (std::uint32_t i = 1; i <= read.objectCount; ++i) {
        stepBusyPeriod(ref);
        bool end = false;
        const VqdErrTag code = readLegacyObject(read, i, &end);
        running = worseResult(running, code);
        if (isErrorCode(running) || end) {
            break;
        }
    }
    if (isErrorCode(running)) {
        return running;
    }
    if (!read.bigEndian) {
        // The fonts are a nicety: a damaged trailer leaves the default font.
        readLegacyTrailer(read);
    }
    if (read.gridRecorded) {
        sketch->snapToGrid = read.snapToGrid;
    }
    return running;
}

}  // namespace trellion
