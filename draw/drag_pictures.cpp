#include "draw/drag_pictures.h"

#include <algorithm>
#include <cstring>

#include "draw/draw_port.h"
#include "draw/drawing_state.h"
#include "draw/view_render.h"
#include "draw/view_services.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/update/invalidate.h"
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
// Past this many rectangles a clip region costs the painter more than the
// pixels it spares.
constexpr int kMostClipRects = 16;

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

// How the pass drawing on `dc` is bounded: the image, cut to the clip;
// nothing for a clip of several rectangles, which pictures do not serve.
std::optional<QRect> drawnArea(const DeviceContext& dc) {
    QRect area = dc.surface()->image()->rect();
    if (const std::optional<QRegion>& clip = dc.clipRegion()) {
        if (clip->rectCount() > 1) {
            return std::nullopt;
        }
        area &= clip->boundingRect();
    }
    return area;
}

// Whether a moving object leaves a trace, which goes into the view's trace
// layers, which the scratches of tiles do not have.
bool movesTracedObject(const Sketch* sketch) {
    for (GObj* entry : sketch->layerRings) {
        GObj* obj = entry;
        if (obj == nullptr) {
            continue;
        }
        do {
            if (obj->traced && obj->motionState != 0) {
                return true;
            }
            obj = obj->ringNext;
        } while (obj != entry);
    }
    return false;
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
    aboveBlends_ = TileGrid();
    frame_ = QImage();
    frameKept_ = TileGrid();
    footprintsBefore_.clear();
}

std::size_t DragPictures::bytes() const {
    return static_cast<std::size_t>(belowPicture_.sizeInBytes() + abovePicture_.sizeInBytes() +
                                    frame_.sizeInBytes()) +
           aboveKinds_.capacity();
}

void DragPictures::renderPart(QImage& image, QPoint origin, const DrawStretch& stretch,
                              DrawContext* context, PartBase base, const QRegion* clip,
                              bool keepsUsedBounds) {
    DrawPort port = *context->port;
    port.layers = {};
    port.renderGraphics = nullptr;
    port.graphics = nullptr;
    port.nextLayer = 0;
    port.mode = kPortModeNone;
    auto surface = std::make_shared<Surface>(&image);
    DeviceContext dc(surface);
    dc.setWindowOrigin(origin);
    if (clip != nullptr) {
        dc.selectClipRegion(*clip);
    }
    port.deviceContext = &dc;
    port.targetDC = &dc;
    port.memoryDC = &dc;
    const Rect16 whole = logicalRect(clip != nullptr ? clip->boundingRect() : image.rect(), origin);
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
    drawSketchStretch(&drawing, whole, stretch, keepsUsedBounds);
    endViewRender(&port);
    surface->forgetImage();
}

void DragPictures::make(const Key& key, DrawContext* context, const DragDrawOrder& order) {
    drop();
    key_ = key;
    below_ = {0, order.moving.first - 1};
    above_ = {order.moving.last + 1, order.count - 1};
    frame_ = QImage(key.size, QImage::Format_ARGB32_Premultiplied);
    frameKept_ = TileGrid(key.size);
    footprintsBefore_.clear();
    aboveBlends_ = TileGrid(key.size);
    belowPicture_ = QImage(key.size, QImage::Format_ARGB32_Premultiplied);
    renderPart(belowPicture_, key.origin, below_, context, PartBase::kViewBackground);
    if (above_.empty()) {
        return;
    }
    abovePicture_ = QImage(key.size, QImage::Format_ARGB32_Premultiplied);
    renderPart(abovePicture_, key.origin, above_, context, PartBase::kBlack);
    QImage overWhite(key.size, QImage::Format_ARGB32_Premultiplied);
    renderPart(overWhite, key.origin, above_, context, PartBase::kWhite);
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
                aboveBlends_.set(x / TileGrid::kTileSize, y / TileGrid::kTileSize, true);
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
        aboveBlends_.clear();
    }
}

void DragPictures::drawAboveOver(QImage& image, const QRect& area, QPoint origin,
                                 DrawContext* context) {
    // A scratch standing for `area`, drawn over a copy of what lies there.
    QImage part(area.size(), QImage::Format_ARGB32_Premultiplied);
    copyPixels(image, area.topLeft(), part, part.rect());
    renderPart(part, origin + area.topLeft(), above_, context, PartBase::kKept);
    copyPixels(part, {0, 0}, image, area);
}

void DragPictures::drawWholeArea(QImage& image, const QRect& area, const Rect16& rect,
                                 QPoint origin, const DrawStretch& moving, DrawContext* context) {
    DeviceContext* dc = context->port->renderGraphics->originDC;
    copyPixels(belowPicture_, area.topLeft(), image, area);
    drawSketchStretch(context, rect, moving, true);
    if (!above_.empty()) {
        dc->surface()->finish();
        int left = area.right() + 1;
        int right = area.left() - 1;
        int top = area.bottom() + 1;
        int bottom = area.top() - 1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto* pixel = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            const auto* cover =
                reinterpret_cast<const std::uint32_t*>(abovePicture_.constScanLine(y));
            const std::uint8_t* kind =
                aboveKinds_.data() +
                static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width());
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
}

std::unordered_map<const GObj*, MovingFootprint> DragPictures::movingFootprints(
    const Sketch* sketch) const {
    std::unordered_map<const GObj*, MovingFootprint> footprints;
    for (GObj* entry : sketch->layerRings) {
        GObj* obj = entry;
        if (obj == nullptr) {
            continue;
        }
        do {
            if (obj->motionState != 0) {
                footprints.emplace(obj, movingFootprint(obj));
            }
            obj = obj->ringNext;
        } while (obj != entry);
    }
    return footprints;
}

TileGrid DragPictures::changedTiles(
    const std::unordered_map<const GObj*, MovingFootprint>& before,
    const std::unordered_map<const GObj*, MovingFootprint>& now, QPoint origin) const {
    TileGrid tiles(key_.size);
    const int margin = boxMargin();
    for (const auto& [obj, footprint] : now) {
        const auto was = before.find(obj);
        markChangedTiles(was != before.end() ? &was->second : nullptr, footprint, origin, margin,
                         tiles);
    }
    // What moved at the last redraw and moves no more is drawn where it was.
    for (const auto& [obj, footprint] : before) {
        if (now.find(obj) == now.end()) {
            markChangedTiles(nullptr, footprint, origin, margin, tiles);
        }
    }
    return tiles;
}

void DragPictures::drawTileRegion(const QRegion& tiles, QPoint origin, const DrawStretch& moving,
                                  DrawContext* context, bool keepsUsedBounds) {
    if (tiles.isEmpty()) {
        return;
    }
    for (const QRect& rect : tiles) {
        copyPixels(belowPicture_, rect.topLeft(), frame_, rect);
    }
    renderPart(frame_, origin, moving, context, PartBase::kKept, &tiles, keepsUsedBounds);
    if (above_.empty()) {
        return;
    }
    for (const QRect& rect : tiles) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto* pixel = reinterpret_cast<std::uint32_t*>(frame_.scanLine(y));
            const auto* cover =
                reinterpret_cast<const std::uint32_t*>(abovePicture_.constScanLine(y));
            const std::uint8_t* kind = aboveKinds_.data() + static_cast<std::size_t>(y) *
                                                                static_cast<std::size_t>(frame_.width());
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (kind[x] == kCovers) {
                    pixel[x] = cover[x];
                }
            }
        }
    }
    const QRegion blended = aboveBlends_.region(tiles.boundingRect()) & tiles;
    if (!blended.isEmpty()) {
        renderPart(frame_, origin, above_, context, PartBase::kKept, &blended);
    }
}

void DragPictures::drawTiles(QImage& image, const QRect& area, QPoint origin,
                             const DrawStretch& moving, DrawContext* context) {
    Sketch* sketch = currentSketch();
    // A new frame is drawn whole once, so that a tick after it draws only
    // what changed even where it reaches beyond the tick's rectangle.
    if (!frameKept_.any()) {
        drawTileRegion(QRegion(frame_.rect()), origin, moving, context, false);
        frameKept_.markAll();
        footprintsBefore_ = movingFootprints(sketch);
    }
    auto footprints = movingFootprints(sketch);
    TileGrid dirty = changedTiles(footprintsBefore_, footprints, origin);
    for (int row = 0; row < dirty.rows(); ++row) {
        for (int column = 0; column < dirty.columns(); ++column) {
            if (!frameKept_.marked(column, row)) {
                dirty.set(column, row, true);
            }
        }
    }
    QRegion redrawn = dirty.region(area);
    // Many scattered runs clip slower than the one rectangle around them.
    if (redrawn.rectCount() > kMostClipRects) {
        redrawn = QRegion(redrawn.boundingRect());
    }
    drawTileRegion(redrawn, origin, moving, context, true);
    // Drawing measures a label it had not measured, which grows a box: the
    // tiles the grown footprints add are drawn too.
    std::unordered_map<const GObj*, MovingFootprint> drawn;
    drawn.reserve(footprints.size());
    for (const auto& [obj, footprint] : footprints) {
        drawn.emplace(obj, movingFootprint(obj));
    }
    TileGrid grown = changedTiles(footprints, drawn, origin);
    QRegion extra;
    for (int row = 0; row < dirty.rows(); ++row) {
        for (int column = 0; column < dirty.columns(); ++column) {
            if (grown.marked(column, row) && !dirty.marked(column, row)) {
                extra += dirty.tileRect(column, row) & area;
                dirty.set(column, row, true);
            }
        }
    }
    drawTileRegion(extra, origin, moving, context, false);
    copyPixels(frame_, area.topLeft(), image, area);
    // A redrawn tile keeps its frame only if all of it was drawn.
    for (int row = 0; row < dirty.rows(); ++row) {
        for (int column = 0; column < dirty.columns(); ++column) {
            if (dirty.marked(column, row)) {
                frameKept_.set(column, row, area.contains(dirty.tileRect(column, row)));
            }
        }
    }
    footprintsBefore_ = std::move(drawn);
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
        trellion::drawSketchScreen(rect, context);
        return;
    }
    QImage& image = *dc->surface()->image();
    const QPoint origin = dc->windowOrigin();
    const std::optional<QRect> area = drawnArea(*dc);
    const QRect askedDevice =
        QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1))
            .translated(-origin);
    const DragDrawOrder order = measureDragDrawOrder(sketch);
    // A redraw that shows nothing keeps the pictures for the ticks to come.
    if (!order.moving.empty() && area && area->isEmpty()) {
        trellion::drawSketchScreen(rect, context);
        return;
    }
    if (order.moving.empty() || !area || !askedDevice.contains(*area)) {
        drop();
        trellion::drawSketchScreen(rect, context);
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
    dc->surface()->finish();
    // Traces fade all over the view at every tick: no tile stays as it was.
    if (!rectIsEmpty(sketch->traceBounds) || movesTracedObject(sketch)) {
        drawWholeArea(image, *area, rect, origin, order.moving, context);
        frameKept_.clear();
    } else {
        drawTiles(image, *area, origin, order.moving, context);
    }
    drawSketchOverlays(rect, context);
}

}  // namespace trellion
