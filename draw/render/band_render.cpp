#include "draw/render/band_render.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/tasks/worker_pool.h"
#include "draw/port/draw_port.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/surface_pixel_ratio.h"
#include "draw/regions/pick_region_recording.h"
#include "draw/render/view_render.h"
#include "draw/spans/span_fill.h"
#include "model/update/draw_order.h"
#include "model/update/band_rows.h"
#include "model/update/draw_pass.h"

namespace trellion {

namespace {

// What every band shares, read only while the bands run.
struct BandPass {
    const DrawPort* port = nullptr;
    const DrawContext* context = nullptr;
    const DrawingState* state = nullptr;
    const BandDraw* draw = nullptr;
    QImage* image = nullptr;
    uchar* bits = nullptr;
    QPoint origin;
    double scale = 1.0;
    // Device pixels a pixel of the drawing's own (surface_pixel_ratio.h).
    double ratio = 1.0;
    Rect16 rect;
    // In device pixels: the pass's clip, cut to the image.
    QRect area;
};

// One worker's band: device rows top to bottom - 1, drawn where they meet
// the pass's area, and the pick regions that the band records.
struct BandRecord {
    const BandPass* pass;
    int top;
    int bottom;
    // The band's rows cut to the pass's area, and what the band draws.
    QRect cut;
    Rect16 rect;
    int number;
    PickRegionRecording* regions;
};

// The first step of each of `count` bands of `steps` steps, and `steps`
// last: about equal rows when `costs` (one per step) are not known, else
// the split whose dearest band costs least; every band at least one step.
std::vector<int> splitSteps(const std::vector<double>& costs, int steps, int count) {
    std::vector<int> starts(static_cast<std::size_t>(count) + 1);
    starts[static_cast<std::size_t>(count)] = steps;
    double total = 0;
    double dearest = 0;
    for (double cost : costs) {
        total += cost;
        dearest = std::max(dearest, cost);
    }
    if (static_cast<int>(costs.size()) != steps || !(total > 0) || count >= steps) {
        for (int i = 1; i < count; ++i) {
            starts[static_cast<std::size_t>(i)] = std::min(steps * i / count, steps - (count - i));
        }
        return starts;
    }
    // The least most a band may cost, halved towards: steps taken in order
    // while they stay within it fill no more than `count` bands.
    const auto fits = [&](double limit) {
        int bands = 1;
        double sum = 0;
        for (double cost : costs) {
            if (sum > 0 && sum + cost > limit) {
                ++bands;
                sum = 0;
            }
            sum += cost;
        }
        return bands <= count;
    };
    double low = dearest;
    double high = total;
    for (int i = 0; i < 48 && high - low > total * 1e-9; ++i) {
        const double middle = (low + high) / 2;
        (fits(middle) ? high : low) = middle;
    }
    // Each band as long as the limit lets it, leaving a step for each band after it.
    int step = 0;
    for (int i = 0; i < count; ++i) {
        starts[static_cast<std::size_t>(i)] = step;
        const int lastEnd = steps - (count - 1 - i);
        double sum = costs[static_cast<std::size_t>(step++)];
        while (step < lastEnd && sum + costs[static_cast<std::size_t>(step)] <= high) {
            sum += costs[static_cast<std::size_t>(step++)];
        }
    }
    return starts;
}

// The logical rows that device rows top to bottom - 1 show, widened to
// whole units and by what objects draw beyond their boxes, as the pass's
// rectangle cut to them. The first and the last band keep what the pass's
// rectangle holds beyond the image, so the bands together visit, and record,
// every object that one pass does.
Rect16 bandRect(const BandPass& pass, int top, int bottom) {
    const double first = std::floor((top + pass.origin.y()) / pass.scale) - kDrawnBeyondBox;
    const double last = std::ceil((bottom + pass.origin.y()) / pass.scale) + kDrawnBeyondBox;
    Rect16 rect = pass.rect;
    if (top > pass.area.top()) {
        rect.top = static_cast<std::int16_t>(std::clamp<double>(first, rect.top, rect.bottom));
    }
    if (bottom <= pass.area.bottom()) {
        rect.bottom = static_cast<std::int16_t>(std::clamp<double>(last, rect.top, rect.bottom));
    }
    return rect;
}

void runBand(void* data) {
    const auto& record = *static_cast<BandRecord*>(data);
    const BandPass& pass = *record.pass;
    const int width = pass.image->width();
    const QRect cut = record.cut;
    if (cut.isEmpty()) {
        return;
    }
    DrawingPassScope scope(*pass.state);
    PickRegionPassScope regions(*record.regions);
    // An image of the band's own on all of the view's pixels, painted only
    // within the band's rows: the device coordinates stay those of one pass,
    // and the view's image is not touched, as even writing through it counts
    // its detaches.
    QImage image(pass.bits, width, pass.image->height(), pass.image->bytesPerLine(),
                 pass.image->format());
    auto surface = std::make_shared<Surface>(&image);
    // As on the view's image in a pass (draw/render/view_render.h), fills
    // wait as spans till the band is finished or anything else draws, where
    // the band's own rows, which its fills stream, are larger than the
    // processor's cache. Bands of fewer rows gain nothing from waiting, and
    // their stores, one a band at once, held some 70 MB more at the peak of
    // a view at scale 2 drawn in eight.
    surface->setSpansDeferred(static_cast<qsizetype>(cut.height()) * image.bytesPerLine() >=
                              kDeferredFillBytes);
    const SurfacePixelRatio ratio(surface.get(), pass.ratio);
    DeviceContext dc(surface);
    dc.setWindowScale(pass.scale);
    dc.setWindowOrigin(pass.origin);
    const DeviceRect clip{cut.left(), cut.top(), cut.right() + 1, cut.bottom() + 1};
    dc.selectClipRect(&clip);

    DrawPort port = *pass.port;
    for (PortLayerSlot& slot : port.layers) {
        slot.graphics = nullptr;
    }
    port.deviceContext = nullptr;
    port.targetDC = &dc;
    port.memoryDC = &dc;
    port.renderGraphics = openGraphicsOnDC(&dc);
    port.graphics = port.renderGraphics;
    port.mode = port.graphics ? kPortModeGdiplus : kPortModeNone;
    DrawContext context = *pass.context;
    context.port = &port;
    Band band{&image, cut, record.rect, &context, [&surface] { surface->finish(); }, record.number};
    (*pass.draw)(band);
    endViewRender(&port);
    surface->forgetImage();
}

}  // namespace

std::optional<QRect> passDeviceArea(const DeviceContext& dc) {
    QRect area = dc.surface()->image()->rect();
    if (const std::optional<QRegion>& clip = dc.clipRegion()) {
        if (clip->rectCount() > 1) {
            return std::nullopt;
        }
        area &= clip->boundingRect();
    }
    return area;
}

namespace {

// The image a render pass begun on the context's port draws on.
DeviceContext* passDeviceContext(const DrawContext* context) {
    const DrawPort* port = context->port;
    const GraphicsHolder* render = port ? port->renderGraphics : nullptr;
    DeviceContext* dc = render ? render->originDC : nullptr;
    return dc != nullptr && dc->surface()->image() != nullptr ? dc : nullptr;
}

// How many of up to `bands` bands the pass can be drawn in: at most one a
// row step of its area; 0 when it cannot be banded at all.
int bandsWanted(const DrawContext* context, int bands) {
    const DeviceContext* dc = passDeviceContext(context);
    const std::optional<QRect> area = dc ? passDeviceArea(*dc) : std::nullopt;
    if (!area || context->port->graphics != context->port->renderGraphics ||
        drawingState().print.printing) {
        return 0;
    }
    return std::min(bands, (area->height() + kBandRowStep - 1) / kBandRowStep);
}

}  // namespace

int runInBands(const Rect16& rect, DrawContext* context, int bands, const BandDraw& draw,
               const BandCost& cost) {
    const int wanted = bandsWanted(context, bands);
    ParallelJob job;
    if (wanted < 2 || beginParallelJob(&job, wanted, sizeof(BandRecord)) < 2) {
        endParallelJob(&job);
        return 0;
    }
    DrawPort* port = context->port;
    DeviceContext* dc = passDeviceContext(context);
    QImage* image = dc->surface()->image();
    const QRect area = *passDeviceArea(*dc);
    dc->surface()->finish();
    BandPass pass;
    pass.port = port;
    pass.context = context;
    pass.state = &drawingState();
    pass.draw = &draw;
    pass.image = image;
    pass.bits = image->bits();
    pass.origin = dc->windowOrigin();
    pass.scale = dc->windowScale();
    pass.ratio = surfacePixelRatio(dc->surface().get());
    pass.rect = rect;
    pass.area = area;
    // Bands of about equal work, each starting on a row step.
    const int first = area.top() / kBandRowStep * kBandRowStep;
    const int steps = (area.bottom() + 1 - first + kBandRowStep - 1) / kBandRowStep;
    const std::int32_t count = job.workerCount;
    std::vector<double> costs;
    if (cost) {
        for (int step = 0; step < steps; ++step) {
            const int top = first + step * kBandRowStep;
            costs.push_back(cost(top, std::min(image->height(), top + kBandRowStep)));
        }
    }
    const std::vector<int> starts = splitSteps(costs, steps, count);
    std::vector<PickRegionRecording> regions(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto* record = parallelJobRecord<BandRecord>(job, i);
        record->pass = &pass;
        record->regions = &regions[static_cast<std::size_t>(i)];
        record->number = i;
        record->top = first + starts[static_cast<std::size_t>(i)] * kBandRowStep;
        record->bottom =
            std::min(image->height(), first + starts[static_cast<std::size_t>(i) + 1] * kBandRowStep);
        record->cut =
            area.intersected(QRect(0, record->top, image->width(), record->bottom - record->top));
        record->rect = record->cut.isEmpty()
                           ? kEmptyRect16
                           : bandRect(pass, record->cut.top(), record->cut.bottom() + 1);
    }
    runParallelJob(runBand, &job);
    endParallelJob(&job);
    mergePickRegions(regions);
    return count;
}

BandCost workInRows(const BandRowIndex& rows, const DrawContext* context) {
    const DeviceContext* dc = passDeviceContext(context);
    if (dc == nullptr) {
        return {};
    }
    const double scale = dc->windowScale();
    const int originY = dc->windowOrigin().y();
    // A row step costs something however few objects it meets.
    return [&rows, scale, originY](int top, int bottom) {
        return 1 + rows.workIn(static_cast<int>(std::floor((top + originY) / scale)),
                                  static_cast<int>(std::ceil((bottom + originY) / scale)));
    };
}

int drawSketchScreenInBands(const Rect16& rect, DrawContext* context, int bands) {
    // A pass too short for two bands is not worth preparing for them.
    const std::shared_ptr<const BandRowIndex> rows =
        bandsWanted(context, bands) < 2 ? nullptr : prepareSketchBandRows(rect);
    if (rows == nullptr) {
        drawSketchScreen(rect, context);
        return 1;
    }
    // Each band visits only the objects that meet its rows, and bands are
    // cut where the work is shared equally.
    const int count = runInBands(
        rect, context, bands,
        [&rows](Band& band) {
            band.context->port->bandRows = {band.rect.left, band.rect.top, band.rect.right, band.rect.bottom};
            drawSketchBandRows(band.context, band.rect, *rows);
        },
        workInRows(*rows, context));
    if (count == 0) {
        drawSketchBandRows(context, rect, *rows);
    }
    drawSketchOverlays(rect, context);
    return count == 0 ? 1 : count;
}

int viewBandCount() {
    return initWorkerPool() != 0 ? std::max(1, workerSlotCount()) : 1;
}

}  // namespace trellion
