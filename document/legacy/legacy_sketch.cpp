#include "document/legacy/legacy_sketch.h"

#include <algorithm>

#include "document/files/busy_period.h"
#include "document/legacy/legacy_reader.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr int kFigureMargin = 8;

// An older document's window may begin right of or below part of its figure
// (the older systems kept the window's place apart from where the figure
// lay): the window moves left and up, keeping its size, until the figure's
// left and top edges are in view. Lines and rays reach every edge and do not
// count.
void revealFigureTopLeft(Sketch& sketch) {
    bool any = false;
    int left = 0;
    int top = 0;
    for (const GObj* obj = sketch.firstObject; obj != nullptr; obj = obj->next) {
        if (obj->hidden != kShown || !obj->defined) continue;
        if (obj->kind == kind::Axis || obj->kind == kind::CoordSys ||
            (obj->kind == kind::Straight && !genusIsA(obj->genus, genus::Segment))) {
            continue;
        }
        const Rect16& box = gobjBoundsBox(obj);
        if (box.right < box.left || box.bottom < box.top) continue;
        left = any ? std::min<int>(left, box.left) : box.left;
        top = any ? std::min<int>(top, box.top) : box.top;
        any = true;
    }
    if (!any) return;
    const int dx = std::min(0, left - kFigureMargin - sketch.window.left);
    const int dy = std::min(0, top - kFigureMargin - sketch.window.top);
    sketch.window = {clampToSketchCoordinate(sketch.window.left + dx), clampToSketchCoordinate(sketch.window.top + dy),
                     clampToSketchCoordinate(sketch.window.right + dx),
                     clampToSketchCoordinate(sketch.window.bottom + dy)};
}

}  // namespace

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
    revealFigureTopLeft(*sketch);
    return running;
}

}  // namespace trellion
