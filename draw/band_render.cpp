#include "draw/band_render.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "core/worker_pool.h"
#include "draw/draw_port.h"
#include "draw/drawing_state.h"
#include "draw/view_render.h"
#include "model/update/draw_order.h"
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
    Rect16 rect;
    // In device pixels: the pass's clip, cut to the image.
    QRect area;
};

// One worker's band: device rows top to bottom - 1, drawn where they meet
// the pass's area.
struct BandRecord {
    const BandPass* pass;
    int top;
    int bottom;
};

// The logical rows that device rows top to bottom - 1 show, widened to
// whole units, as the pass's rectangle cut to them.
Rect16 bandRect(const BandPass& pass, int top, int bottom) {
    const double first = std::floor((top + pass.origin.y()) / pass.scale);
    const double last = std::ceil((bottom + pass.origin.y()) / pass.scale);
    Rect16 rect = pass.rect;
    rect.top = static_cast<std::int16_t>(std::clamp<double>(first, rect.top, rect.bottom));
    rect.bottom = static_cast<std::int16_t>(std::clamp<double>(last, rect.top, rect.bottom));
    return rect;
}

void runBand(void* data) {
    const auto& record = *static_cast<BandRecord*>(data);
    const BandPass& pass = *record.pass;
    const int width = pass.image->width();
    const int rows = record.bottom - record.top;
    const QRect cut = pass.area.intersected(QRect(0, record.top, width, rows));
    if (cut.isEmpty()) {
        return;
    }
    DrawingPassScope scope(*pass.state);
    // An image of the band's own on all of the view's pixels, painted only
    // within the band's rows: the device coordinates stay those of one pass,
    // and the view's image is not touched, as even writing through it counts
    // its detaches.
    QImage image(pass.bits, width, pass.image->height(), pass.image->bytesPerLine(),
                 pass.image->format());
    auto surface = std::make_shared<Surface>(&image);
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
    Band band{&image, cut, bandRect(pass, cut.top(), cut.bottom() + 1), &context,
              [&surface] { surface->finish(); }};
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

int runInBands(const Rect16& rect, DrawContext* context, int bands, const BandDraw& draw) {
    DrawPort* port = context->port;
    GraphicsHolder* render = port ? port->renderGraphics : nullptr;
    DeviceContext* dc = render ? render->originDC : nullptr;
    QImage* image = dc ? dc->surface()->image() : nullptr;
    const std::optional<QRect> area = image ? passDeviceArea(*dc) : std::nullopt;
    const int wanted =
        area ? std::min(bands, (area->height() + kBandRowStep - 1) / kBandRowStep) : 0;
    ParallelJob job;
    if (wanted < 2 || port->graphics != port->renderGraphics || drawingState().print.printing ||
        beginParallelJob(&job, wanted, sizeof(BandRecord)) < 2) {
        endParallelJob(&job);
        return 0;
    }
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
    pass.rect = rect;
    pass.area = *area;
    // About equal bands of the area's rows, each starting on a row step.
    const int first = area->top() / kBandRowStep * kBandRowStep;
    const int steps = (area->bottom() + 1 - first + kBandRowStep - 1) / kBandRowStep;
    const std::int32_t count = job.workerCount;
    for (std::int32_t i = 0; i < count; ++i) {
        auto* record = parallelJobRecord<BandRecord>(job, i);
        record->pass = &pass;
        record->top = first + steps * i / count * kBandRowStep;
        record->bottom = std::min(image->height(), first + steps * (i + 1) / count * kBandRowStep);
    }
    runParallelJob(runBand, &job);
    endParallelJob(&job);
    return count;
}

int drawSketchScreenInBands(const Rect16& rect, DrawContext* context, int bands) {
    if (!prepareSketchBands(rect)) {
        drawSketchScreen(rect, context);
        return 1;
    }
    const DrawStretch whole{0, kWholeDrawOrder};
    const int count = runInBands(rect, context, bands, [&whole](Band& band) {
        drawSketchBand(band.context, band.rect, whole);
    });
    if (count == 0) {
        drawSketchBand(context, rect, whole);
    }
    drawSketchOverlays(rect, context);
    return count == 0 ? 1 : count;
}

}  // namespace trellion
