#include "draw/render/drag_picture_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/tasks/worker_pool.h"
#include "draw/port/anti_aliased/premultiplied_blend.h"
#include "draw/port/draw_port.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/regions/pick_region_recording.h"
#include "draw/view_services.h"
#include "model/geometry/rect16_ops.h"

namespace trellion {

namespace {

// One worker's rows of a job drawn row band by row band.
struct RowsRecord {
    const std::function<void(int, int)>* draw;
    const DrawingState* state;
    PickRegionRecording* regions;
    int top;
    int bottom;
};

void runRows(void* data) {
    const auto& record = *static_cast<RowsRecord*>(data);
    if (record.top >= record.bottom) {
        return;
    }
    DrawingPassScope scope(*record.state);
    PickRegionPassScope regions(*record.regions);
    (*record.draw)(record.top, record.bottom);
}

}  // namespace

namespace drag_pixels {
ColorRef sketchBackground(Sketch* sketch) {
    SketchServices* sketches = sketchServices();
    return sketches ? sketches->backgroundColor(sketch) : 0xFFFFFF;
}

// The logical units that device pixels `device` show, at `scale` device
// pixels a unit (more than one on a scaled screen), widened to whole units.
Rect16 logicalRect(const QRect& device, QPoint origin, double scale) {
    const QRect r = device.translated(origin);
    if (scale == 1.0) {
        return {clampToInt16(r.left()), clampToInt16(r.top()), clampToInt16(r.right() + 1),
                clampToInt16(r.bottom() + 1)};
    }
    const auto down = [scale](int v) {
        return clampToInt16(static_cast<int>(std::floor(v / scale)));
    };
    const auto up = [scale](int v) { return clampToInt16(static_cast<int>(std::ceil(v / scale))); };
    return {down(r.left()), down(r.top()), up(r.right() + 1), up(r.bottom() + 1)};
}

// The device pixels of logical `rect`, each side rounded as the view rounds
// the clip of a pass over it.
QRect deviceRect(const Rect16& rect, QPoint origin, double scale) {
    const auto side = [scale](int v) { return static_cast<int>(std::floor(v * scale + 0.5)); };
    return QRect(QPoint(side(rect.left), side(rect.top)),
                 QPoint(side(rect.right) - 1, side(rect.bottom) - 1))
        .translated(-origin);
}

// Pixels `left` to `right` - 1 of row `y`, from one image to another as large.
void copyRow(const QImage& from, QImage& to, int y, int left, int right) {
    if (left < right) {
        std::memcpy(reinterpret_cast<std::uint32_t*>(to.scanLine(y)) + left,
                    reinterpret_cast<const std::uint32_t*>(from.constScanLine(y)) + left,
                    static_cast<std::size_t>(right - left) * 4);
    }
}

void copyPixels(const QImage& from, QPoint fromAt, QImage& to, const QRect& toArea) {
    const auto rowBytes = static_cast<std::size_t>(toArea.width()) * 4;
    for (int y = 0; y < toArea.height(); ++y) {
        const auto* source =
            reinterpret_cast<const std::uint32_t*>(from.constScanLine(fromAt.y() + y)) + fromAt.x();
        auto* target =
            reinterpret_cast<std::uint32_t*>(to.scanLine(toArea.top() + y)) + toArea.left();
        std::memcpy(target, source, rowBytes);
    }
}

// Premultiplied `from` over `to` in `area`, only in the segments of
// kTileSize pixels of a row (`wide` a row of `to`) that `from` keeps: a
// still picture is mostly clear, and its clear segments are not even read.
void blendSegments(const HeldSegments& from, int wide, QImage& to, const QRect& area) {
    const int first = area.left() / kTileSize;
    const int last = area.right() / kTileSize;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * wide;
        auto* target = reinterpret_cast<std::uint32_t*>(to.scanLine(y));
        int column = first;
        while (column <= last) {
            if (from.places[row + column] < 0) {
                ++column;
                continue;
            }
            // Held segments side by side in a row lie side by side in `from`.
            int end = column;
            while (end + 1 <= last && from.places[row + end + 1] >= 0) {
                ++end;
            }
            const int x = column * kTileSize;
            const int left = std::max(x, area.left());
            const int right = std::min((end + 1) * kTileSize - 1, area.right());
            blendPremultipliedRow(segmentPixels(from, row + column) + (left - x), target + left,
                                  right - left + 1);
            column = end + 1;
        }
    }
}

// Device pixels a logical unit of the pass begun on the context's port: 1,
// or the ratio of the screen a view's image is drawn for. The pictures are
// made again when it changes, as the view's image is.
double passScale(const DrawContext* context) {
    const GraphicsHolder* render = context->port ? context->port->renderGraphics : nullptr;
    return render != nullptr && render->originDC != nullptr ? render->originDC->windowScale() : 1.0;
}

// Another image on the same pixels, painted without a painter of `image`'s.
QImage sharingPixels(QImage& image) {
    return QImage(image.bits(), image.width(), image.height(), image.bytesPerLine(),
                  image.format());
}

// Runs `draw` on up to `bands` bands of the rows 0 to `height` - 1, each a
// whole number of tile rows, on the worker pool, and returns when all are
// done; false, having run nothing, when the pool gives one worker.
bool drawRowsInParallel(int height, int bands, const std::function<void(int, int)>& draw) {
    const int steps = (height + kBandRowStep - 1) / kBandRowStep;
    const int wanted = std::min(bands, steps);
    ParallelJob job;
    if (wanted < 2 || beginParallelJob(&job, wanted, sizeof(RowsRecord)) < 2) {
        endParallelJob(&job);
        return false;
    }
    const std::int32_t count = job.workerCount;
    std::vector<PickRegionRecording> regions(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto* record = parallelJobRecord<RowsRecord>(job, i);
        record->draw = &draw;
        record->state = &drawingState();
        record->regions = &regions[static_cast<std::size_t>(i)];
        record->top = steps * i / count * kBandRowStep;
        record->bottom = std::min(height, steps * (i + 1) / count * kBandRowStep);
    }
    runParallelJob(runRows, &job);
    endParallelJob(&job);
    mergePickRegions(regions);
    return true;
}

}  // namespace drag_pixels
}  // namespace trellion
