#include "draw/drag_pictures.h"

#include <algorithm>
#include <cstring>

#include "draw/band_render.h"
#include "draw/draw_port.h"
#include "draw/drawing_state.h"
#include "draw/view_render.h"
#include "draw/view_services.h"
#include "model/geometry/rect16_ops.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"

namespace trellion {

namespace {

// What the part above the moving stretch does to a pixel.
enum AboveKind : std::uint8_t { kLeaves = 0, kCovers = 1, kBlends = 2 };

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr ColorRef kBlackRef = 0x000000;
constexpr ColorRef kWhiteRef = 0xFFFFFF;

ColorRef sketchBackground(Sketch* sketch) {
    SketchServices* sketches = sketchServices();
    return sketches ? sketches->backgroundColor(sketch) : 0xFFFFFF;
}

Rect16 logicalRect(const QRect& device, QPoint origin) {
    const QRect r = device.translated(origin);
    return {clampToInt16(r.left()), clampToInt16(r.top()), clampToInt16(r.right() + 1),
            clampToInt16(r.bottom() + 1)};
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

}  // namespace

DragPictures::DragPictures() = default;
DragPictures::~DragPictures() = default;

bool DragPictures::Key::operator==(const Key& other) const = default;

void DragPictures::drop() {
    key_ = Key{};
    belowPicture_ = QImage();
    abovePicture_ = QImage();
    aboveKinds_ = {};
    aboveKinds_.shrink_to_fit();
}

std::size_t DragPictures::bytes() const {
    return static_cast<std::size_t>(belowPicture_.sizeInBytes() + abovePicture_.sizeInBytes()) +
           aboveKinds_.capacity();
}

void DragPictures::renderPart(QImage& image, QPoint origin, const DrawStretch& stretch,
                              DrawContext* context, PartBase base, bool asBand) {
    DrawPort port = *context->port;
    port.layers = {};
    port.renderGraphics = nullptr;
    port.graphics = nullptr;
    port.nextLayer = 0;
    port.mode = kPortModeNone;
    auto surface = std::make_shared<Surface>(&image);
    DeviceContext dc(surface);
    dc.setWindowOrigin(origin);
    port.deviceContext = &dc;
    port.targetDC = &dc;
    port.memoryDC = &dc;
    const Rect16 whole = logicalRect(image.rect(), origin);
    port.frameRect = {whole.left, whole.top, whole.right, whole.bottom};
    port.bufferExtent = {0, 0, image.width(), image.height()};
    if (base == PartBase::kBlack || base == PartBase::kWhite) {
        port.backgroundColor = base == PartBase::kBlack ? kBlackRef : kWhiteRef;
    }
    // Over what the image holds, the background fill is given nothing to fill.
    beginViewRender(base == PartBase::kKept ? Rect16{} : whole, nullptr, &port);
    if (base == PartBase::kViewBackground) {
        fillPortBackground(&port);
    }
    DrawContext drawing = *context;
    drawing.port = &port;
    if (asBand) {
        drawSketchBand(&drawing, whole, stretch);
    } else {
        drawSketchStretch(&drawing, whole, stretch, false);
    }
    endViewRender(&port);
    surface->forgetImage();
}

void DragPictures::make(const Key& key, DrawContext* context, const DragDrawOrder& order) {
    drop();
    key_ = key;
    below_ = {0, order.moving.first - 1};
    above_ = {order.moving.last + 1, order.count - 1};
    belowPicture_ = QImage(key.size, QImage::Format_ARGB32_Premultiplied);
    renderPart(belowPicture_, key.origin, below_, context, PartBase::kViewBackground, false);
    if (above_.empty()) {
        return;
    }
    abovePicture_ = QImage(key.size, QImage::Format_ARGB32_Premultiplied);
    renderPart(abovePicture_, key.origin, above_, context, PartBase::kBlack, false);
    QImage overWhite(key.size, QImage::Format_ARGB32_Premultiplied);
    renderPart(overWhite, key.origin, above_, context, PartBase::kWhite, false);
    aboveKinds_.resize(static_cast<std::size_t>(key.size.width()) *
                       static_cast<std::size_t>(key.size.height()));
    std::uint8_t* kind = aboveKinds_.data();
    bool changesAny = false;
    for (int y = 0; y < key.size.height(); ++y) {
        const auto* black = reinterpret_cast<const std::uint32_t*>(abovePicture_.constScanLine(y));
        const auto* white = reinterpret_cast<const std::uint32_t*>(overWhite.constScanLine(y));
        for (int x = 0; x < key.size.width(); ++x) {
            if (black[x] == white[x]) {
                *kind++ = kCovers;
            } else if (black[x] == kOpaqueBlack && white[x] == kOpaqueWhite) {
                *kind++ = kLeaves;
            } else {
                *kind++ = kBlends;
            }
            changesAny = changesAny || kind[-1] != kLeaves;
        }
    }
    // A part above that draws nothing, as the steps that close a pass often
    // do, costs nothing at the ticks.
    if (!changesAny) {
        above_ = {};
        abovePicture_ = QImage();
        aboveKinds_ = {};
    }
}

void DragPictures::drawAboveOver(QImage& image, const QRect& area, QPoint origin,
                                 DrawContext* context) {
    // A scratch standing for `area`, drawn over a copy of what lies there.
    QImage part(area.size(), QImage::Format_ARGB32_Premultiplied);
    copyPixels(image, area.topLeft(), part, part.rect());
    renderPart(part, origin + area.topLeft(), above_, context, PartBase::kKept, true);
    copyPixels(part, {0, 0}, image, area);
}

void DragPictures::drawAbove(QImage& image, const QRect& area, QPoint origin,
                             DrawContext* context) {
    if (above_.empty()) {
        return;
    }
    int left = area.right() + 1;
    int right = area.left() - 1;
    int top = area.bottom() + 1;
    int bottom = area.top() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* pixel = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const auto* cover = reinterpret_cast<const std::uint32_t*>(abovePicture_.constScanLine(y));
        const std::uint8_t* kind = aboveKinds_.data() + static_cast<std::size_t>(y) *
                                                            static_cast<std::size_t>(image.width());
        for (int x = area.left(); x <= area.right(); ++x) {
            if (kind[x] == kCovers) {
                pixel[x] = cover[x];
            } else if (kind[x] == kBlends) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (left <= right) {
        drawAboveOver(image, QRect(QPoint(left, top), QPoint(right, bottom)), origin, context);
    }
}

void DragPictures::drawSketchScreen(const Rect16& rect, DrawContext* context) {
    DrawPort* port = context->port;
    Sketch* sketch = currentSketch();
    GraphicsHolder* render = port ? port->renderGraphics : nullptr;
    DeviceContext* dc = render ? render->originDC : nullptr;
    // The pictures are kept pixel for pixel: a zoomed view draws plainly.
    if (sketch == nullptr || dc == nullptr || dc->surface()->image() == nullptr ||
        drawingState().print.printing || dc->windowScale() != 1.0) {
        drop();
        drawSketchScreenInBands(rect, context, bands_);
        return;
    }
    QImage& image = *dc->surface()->image();
    const QPoint origin = dc->windowOrigin();
    const std::optional<QRect> area = passDeviceArea(*dc);
    const QRect askedDevice =
        QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1))
            .translated(-origin);
    const DragDrawOrder order = measureDragDrawOrder(sketch);
    // A redraw that shows nothing keeps the pictures for the ticks to come.
    if (!order.moving.empty() && area && area->isEmpty()) {
        drawSketchScreenInBands(rect, context, bands_);
        return;
    }
    if (order.moving.empty() || !area || !askedDevice.contains(*area)) {
        drop();
        drawSketchScreenInBands(rect, context, bands_);
        return;
    }
    const Key key{sketch,
                  sketch->structureCounter,
                  sketch->selectionCounter,
                  sketch->stillChangeCounter,
                  order.moving,
                  order.count,
                  image.size(),
                  origin,
                  {port->backgroundColor, port->selectionFillColor, port->emphasisColor,
                   port->selectionOutlineColor, port->highlightColor, sketchBackground(sketch)}};
    if (!(key == key_)) {
        make(key, context, order);
    }
    if (bands_ > 1 && prepareSketchBands(rect)) {
        const DrawStretch moving = order.moving;
        const int count = runInBands(rect, context, bands_, [&](Band& band) {
            copyPixels(belowPicture_, band.rows.topLeft(), *band.image, band.rows);
            drawSketchBand(band.context, band.rect, moving);
            band.finish();
            drawAbove(*band.image, band.rows, origin, band.context);
        });
        if (count > 0) {
            drawSketchOverlays(rect, context);
            return;
        }
    }
    dc->surface()->finish();
    copyPixels(belowPicture_, area->topLeft(), image, *area);
    drawSketchStretch(context, rect, order.moving, true);
    dc->surface()->finish();
    drawAbove(image, *area, origin, context);
    drawSketchOverlays(rect, context);
}

}  // namespace trellion
