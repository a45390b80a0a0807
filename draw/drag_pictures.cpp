/*
 * Speeds up the redraws of a drag by keeping the sketch below and above the moving stretch of the
 * draw order as pictures, so that a tick draws little more than what moves. drawSketchScreen is
 * the way in: it builds a key of what the pictures depend on and remakes them when the key
 * differs. Otherwise it first tries to redraw just the tiles that changed since the last tick;
 * failing that it composes the whole area, in bands or in one pass. The finished view is kept for
 * the next tick before the overlays go on top, so they never enter the kept copy.
 */
#include "draw/drag_pictures.h"

#include <algorithm>
#include <cstring>

#include "draw/band_render.h"
#include "draw/changing_objects_drawing.h"
#include "draw/draw_port.h"
#include "draw/drawing_state.h"
#include "draw/view_render.h"
#include "draw/view_services.h"
#include "model/geometry/rect16_ops.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/overlay_listeners.h"

namespace trellion {

namespace {

// What the part above the moving stretch does to a pixel.
enum AboveKind : std::uint8_t { kLeaves = 0, kCovers = 1, kBlends = 2 };

// What a pixel of the part above still holds after the black and the white rendering when nothing
// was drawn on it; make() compares against both.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr ColorRef kBlackRef = 0x000000;
constexpr ColorRef kWhiteRef = 0xFFFFFF;
// Tiles small enough that an outline leaves most of a view alone, large
// enough that a tick draws a few dozen runs of them, not hundreds.
constexpr int kTileSize = 32;
constexpr int kTileGap = 1;
constexpr int kMostRuns = 12;

ColorRef sketchBackground(Sketch* sketch) {
    SketchServices* sketches = sketchServices();
    return sketches ? sketches->backgroundColor(sketch) : 0xFFFFFF;
}

// The added origin takes device pixels to logical units, which is enough because the pictures are
// used at scale 1 only. QRect's right and bottom are inclusive, hence the + 1: a width of 100 from
// 0 has right() 99 and gives 100.
Rect16 logicalRect(const QRect& device, QPoint origin) {
    const QRect r = device.translated(origin);
    return {clampToInt16(r.left()), clampToInt16(r.top()), clampToInt16(r.right() + 1),
            clampToInt16(r.bottom() + 1)};
}

// The size comes from toArea alone, so the caller must see that both images hold that many pixels
// from their starting points. Both need 4 bytes a pixel, and the rows must not overlap, as memcpy
// requires.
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

// Another image on the same pixels, painted without a painter of `image`'s.
QImage sharingPixels(QImage& image) {
    // The result does not own its pixels: `image` must outlive it and keep the same buffer
    // meanwhile.
    return QImage(image.bits(), image.width(), image.height(), image.bytesPerLine(),
                  image.format());
}

}  // namespace

DragPictures::DragPictures() = default;
DragPictures::~DragPictures() = default;

bool DragPictures::Key::operator==(const Key& other) const = default;

// Also clears tilesDontPay_, which gives the tiles another chance with the next pictures. below_
// and above_ may stay, since make() sets both before they are used.
void DragPictures::drop() {
    key_ = Key{};
    belowPicture_ = QImage();
    abovePicture_ = QImage();
    aboveKinds_ = {};
    // Assigning {} to a vector keeps its capacity, so this is what asks for the memory back.
    aboveKinds_.shrink_to_fit();
    coverage_.reset();
    drawnMarks_ = {};
    shownPicture_ = QImage();
    shownKept_ = false;
    marksCurrent_ = false;
    tilesDontPay_ = false;
}

std::size_t DragPictures::bytes() const {
    return static_cast<std::size_t>(belowPicture_.sizeInBytes() + abovePicture_.sizeInBytes() +
                                    shownPicture_.sizeInBytes()) +
           aboveKinds_.capacity() + drawnMarks_.crossed.capacity() +
           drawnMarks_.inside.capacity() * sizeof(std::uint64_t);
}

// Runs `draw` as a complete view render of its own on `device`. It works on a copy of the port
// with the layers and graphics taken out and a local device context put in, so the caller's port
// and its open graphics are left as they were, and several workers can each have their own.
void DragPictures::paintPart(QPaintDevice* device, QSize size, QPoint origin, const QRect& drawn,
                             DrawContext* context, PartBase base,
                             const std::function<void(DrawContext*, const Rect16&)>& draw) {
    DrawPort port = *context->port;
    port.layers = {};
    port.renderGraphics = nullptr;
    port.graphics = nullptr;
    port.nextLayer = 0;
    port.mode = kPortModeNone;
    // The device is either a picture or the tile coverage device, and devType() tells which before
    // the cast.
    auto* image = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    auto surface =
        image != nullptr ? std::make_shared<Surface>(image) : std::make_shared<Surface>(device);
    DeviceContext dc(surface);
    dc.setWindowOrigin(origin);
    port.deviceContext = &dc;
    port.targetDC = &dc;
    port.memoryDC = &dc;
    const QRect all(QPoint(0, 0), size);
    const Rect16 frame = logicalRect(all, origin);
    port.frameRect = {frame.left, frame.top, frame.right, frame.bottom};
    port.bufferExtent = {0, 0, size.width(), size.height()};
    // For the other bases the port keeps the view's own background colour.
    if (base == PartBase::kBlack || base == PartBase::kWhite) {
        port.backgroundColor = base == PartBase::kBlack ? kBlackRef : kWhiteRef;
    }
    // Drawn on the device's own coordinates, cut by a clip: the rasteriser's
    // steps along a line depend on where the device starts.
    const Rect16 pass = logicalRect(drawn, origin);
    const DeviceRect clip{drawn.left(), drawn.top(), drawn.right() + 1, drawn.bottom() + 1};
    // Over what the image holds, the background fill is given nothing to fill.
    beginViewRender(base == PartBase::kKept ? Rect16{} : pass, drawn == all ? nullptr : &clip,
                    &port);
    if (base == PartBase::kViewBackground) {
        fillPortBackground(&port);
    }
    DrawContext drawing = *context;
    drawing.port = &port;
    draw(&drawing, pass);
    endViewRender(&port);
    // The image belongs to the caller, so the surface lets go of it once the render has ended.
    surface->forgetImage();
}

// With asBand the stretch goes through drawSketchBand, the form used inside the workers of
// runInBands; make() takes the other form on the calling thread.
void DragPictures::renderPart(QImage& image, QPoint origin, const QRect& drawn,
                              const DrawStretch& stretch, DrawContext* context, PartBase base,
                              bool asBand) {
    paintPart(&image, image.size(), origin, drawn, context, base,
              [&](DrawContext* drawing, const Rect16& pass) {
                  if (asBand) {
                      drawSketchBand(drawing, pass, stretch);
                  } else {
                      drawSketchStretch(drawing, pass, stretch, false);
                  }
              });
}

// Finds the tiles the changing objects reach by drawing them on a device that records coverage.
// The whole picture is measured, not just the area being redrawn, so that the marks of two ticks
// can be compared. The device is reused from tick to tick and has to be cleared first, or old
// marks would add to the new ones.
TileMarks DragPictures::markChanging(DrawContext* context) {
    if (!coverage_ || coverage_->width() != key_.size.width() ||
        coverage_->height() != key_.size.height()) {
        coverage_ = std::make_unique<TileCoverageDevice>(belowPicture_, kTileSize);
    }
    coverage_->clear();
    paintPart(coverage_.get(), key_.size, key_.origin, QRect(QPoint(0, 0), key_.size), context,
              PartBase::kKept, [](DrawContext* drawing, const Rect16& whole) {
                  drawChangingObjects(drawing, whole);
              });
    return coverage_->takeMarks();
}

// Brings the view up to date by redrawing only tiles whose marks differ from the last tick's. On
// false the image has not been touched and the caller must draw the whole area; on true both the
// image and shownPicture_ hold the new view, without overlays.
bool DragPictures::drawTiles(QImage& image, const Rect16& rect, const QRect& area, QPoint origin,
                             DrawContext* context) {
    Sketch* sketch = currentSketch();
    // Traces grow and overlays are drawn over the whole rectangle each time.
    if (!shownKept_ || tilesDontPay_ || !rectIsEmpty(sketch->traceBounds) ||
        changingObjectTraced(sketch) || drawnMarks_.grid.count() == 0) {
        return false;
    }
    TileMarks now = markChanging(context);
    // Marks on different grids cannot be compared tile by tile. drawnMarks_ is left alone here,
    // and keepShown() measures again.
    if (!(now.grid == drawnMarks_.grid)) {
        return false;
    }
    std::vector<std::uint8_t> changed(static_cast<std::size_t>(now.grid.count()), 0);
    TileMarks::differing(now, drawnMarks_, changed);
    drawnMarks_ = std::move(now);
    marksCurrent_ = true;
    const std::vector<QRect> runs = tileRectangles(drawnMarks_.grid, changed, kTileGap);
    // Each run is a pass that flattens and rasterises every shape reaching
    // it: past a few runs, or most of the area, one pass over it costs less.
    int tiles = 0;
    for (const QRect& run : runs) {
        const QRect part = run & area;
        // Rounded up to whole tiles: a part of 33 by 32 pixels counts 2, and one that misses the
        // area has width 0 and counts 0.
        tiles += (part.width() + kTileSize - 1) / kTileSize *
                 ((part.height() + kTileSize - 1) / kTileSize);
    }
    const int areaTiles =
        (area.width() + kTileSize - 1) / kTileSize * ((area.height() + kTileSize - 1) / kTileSize);
    // For an area of 640 by 320 pixels, areaTiles is 20 * 10 = 200: 100 tiles in 12 runs are still
    // drawn as tiles, while 101 tiles or 13 runs are not.
    if (!tilesAlways_ && (static_cast<int>(runs.size()) > kMostRuns || tiles * 2 > areaTiles)) {
        // A drag whose outlines spread so far keeps doing so: the pictures
        // stop measuring and keeping what the view shows until made again.
        tilesDontPay_ = true;
        shownKept_ = false;
        shownPicture_ = QImage();
        return false;
    }
    // The labels measured and the used bounds kept, as a pass over `rect` does.
    DrawContext idle;
    drawSketchStretch(&idle, rect, DrawStretch{}, true);
    // Starts from the last tick's view, which also wipes the overlays off the image; the runs then
    // replace what has changed.
    copyPixels(shownPicture_, area.topLeft(), image, area);
    // For each run the order is fixed: the picture below erases the old position, the moving
    // stretch is drawn on it, the part above goes over that, and the result is saved for the next
    // tick. `rows` cuts the runs to one worker's band, or is the whole area without bands.
    const auto drawRuns = [&](QImage& on, const QRect& rows, DrawContext* drawing) {
        for (const QRect& run : runs) {
            const QRect part = run & area & rows;
            if (part.isEmpty()) {
                continue;
            }
            copyPixels(belowPicture_, part.topLeft(), on, part);
            QImage pixels = sharingPixels(on);
            renderPart(pixels, origin, part, key_.moving, drawing, PartBase::kKept, true);
            drawAbove(on, part, origin, drawing);
            copyPixels(on, part.topLeft(), shownPicture_, part);
        }
    };
    const bool banded = bands_ > 1 && runInBands(rect, context, bands_, [&](Band& band) {
                                          band.finish();
                                          drawRuns(*band.image, band.rows, band.context);
                                      }) > 0;
    // runInBands() answers 0 when it has drawn nothing, so the same runs are drawn here in one go.
    if (!banded) {
        drawRuns(image, area, context);
    }
    // This path does not pass through keepShown(), and a flag left set would make a later call
    // there take these marks for its own tick's.
    marksCurrent_ = false;
    tilesDrawn_ = tiles;
    return true;
}

// Splits the draw order around the moving stretch: with 3 to 5 moving out of 10, below_ is 0 to 2
// and above_ is 6 to 9. When the moving stretch ends the order, nothing lies above and only the
// lower picture is made.
void DragPictures::make(const Key& key, DrawContext* context, const DragDrawOrder& order) {
    drop();
    key_ = key;
    below_ = {0, order.moving.first - 1};
    above_ = {order.moving.last + 1, order.count - 1};
    belowPicture_ = QImage(key.size, QImage::Format_ARGB32_Premultiplied);
    const QRect all(QPoint(0, 0), key.size);
    renderPart(belowPicture_, key.origin, all, below_, context, PartBase::kViewBackground, false);
    if (above_.empty()) {
        return;
    }
    // The part above is rendered over black and over white, since the two results together tell
    // how far the background shows through each pixel.
    abovePicture_ = QImage(key.size, QImage::Format_ARGB32_Premultiplied);
    renderPart(abovePicture_, key.origin, all, above_, context, PartBase::kBlack, false);
    QImage overWhite(key.size, QImage::Format_ARGB32_Premultiplied);
    renderPart(overWhite, key.origin, all, above_, context, PartBase::kWhite, false);
    aboveKinds_.resize(static_cast<std::size_t>(key.size.width()) *
                       static_cast<std::size_t>(key.size.height()));
    std::uint8_t* kind = aboveKinds_.data();
    bool changesAny = false;
    for (int y = 0; y < key.size.height(); ++y) {
        const auto* black = reinterpret_cast<const std::uint32_t*>(abovePicture_.constScanLine(y));
        const auto* white = reinterpret_cast<const std::uint32_t*>(overWhite.constScanLine(y));
        for (int x = 0; x < key.size.width(); ++x) {
            // Equal results mean the background does not show, so the pixel can be copied. Black
            // over black alone would not tell an opaque black object from an empty pixel; the
            // white rendering does. Half-transparent red differs in the two and matches neither
            // background, so it has to be blended anew at each tick.
            if (black[x] == white[x]) {
                *kind++ = kCovers;
            } else if (black[x] == kOpaqueBlack && white[x] == kOpaqueWhite) {
                *kind++ = kLeaves;
            } else {
                *kind++ = kBlends;
            }
            // `kind` has already moved on, so the entry just written is at -1.
            changesAny = changesAny || kind[-1] != kLeaves;
        }
    }
    // A part above that draws nothing, as the steps that close a pass often
    // do, costs nothing at the ticks.
    if (!changesAny) {
        // An empty above_ makes drawAbove() return before it reads the picture and kinds released
        // here.
        above_ = {};
        abovePicture_ = QImage();
        aboveKinds_ = {};
    }
}

void DragPictures::drawAboveOver(QImage& image, const QRect& area, QPoint origin,
                                 DrawContext* context) {
    QImage pixels = sharingPixels(image);
    renderPart(pixels, origin, area, above_, context, PartBase::kKept, true);
}

// Puts the part above over finished pixels: covering ones are copied, and the stretch is drawn
// again only within the box around the blending ones. Covering pixels inside that box come out the
// same when drawn twice, as they do not depend on what is under them. Drawing still pending on the
// image must be finished first.
void DragPictures::drawAbove(QImage& image, const QRect& area, QPoint origin,
                             DrawContext* context) {
    if (above_.empty()) {
        return;
    }
    // The box starts inside out, so the first blending pixel sets all sides: for columns 10 to 19,
    // left is 20 and right 9, and a hit at 12 makes both 12. With no hit, left stays greater than
    // right and nothing is redrawn.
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

// Saves the composed view and its marks for the next tick's drawTiles(). Must be called after the
// part above is on the image and before the overlays are.
void DragPictures::keepShown(const QImage& image, const QRect& area, bool fresh,
                             DrawContext* context) {
    if (tilesDontPay_ && !fresh) {
        return;
    }
    if (!marksCurrent_) {
        drawnMarks_ = markChanging(context);
    }
    marksCurrent_ = false;
    if (fresh) {
        // New pictures need the whole image, as later ticks only update their own area of the
        // copy. This is the one place that can set shownKept_, so once lost it stays false until
        // the pictures are made again.
        shownPicture_ = image.copy();
        shownKept_ = !overlaysListedFor(currentSketch());
    } else if (shownKept_) {
        copyPixels(image, area.topLeft(), shownPicture_, area);
    }
}

void DragPictures::drawSketchScreen(const Rect16& rect, DrawContext* context) {
    tilesDrawn_ = -1;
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
    // The inclusive corners of the asked rectangle, moved to device pixels: 0 to 100 with an
    // origin of 20 becomes columns -20 to 79.
    const QRect askedDevice =
        QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1))
            .translated(-origin);
    const DragDrawOrder order = measureDragDrawOrder(sketch);
    // A redraw that shows nothing keeps the pictures for the ticks to come.
    if (!order.moving.empty() && area && area->isEmpty()) {
        drawSketchScreenInBands(rect, context, bands_);
        return;
    }
    // The pictures do not serve when nothing moves, when the clip has several rectangles, or when
    // the area reaches beyond the rectangle asked for.
    if (order.moving.empty() || !area || !askedDevice.contains(*area)) {
        drop();
        drawSketchScreenInBands(rect, context, bands_);
        return;
    }
    // Whatever changes the pixels of the still parts has to be in the key, or ticks would go on
    // showing old pictures. A scrolled or resized view and a changed colour thus lead to new ones.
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
    // What overlays drew outside the rectangle stays on the image.
    shownKept_ = shownKept_ && !overlaysListedFor(sketch);
    const bool fresh = !(key == key_);
    if (fresh) {
        make(key, context, order);
    } else {
        // Pending drawing has to reach the image before its pixels are written directly.
        dc->surface()->finish();
        if (drawTiles(image, rect, *area, origin, context)) {
            drawSketchOverlays(rect, context);
            return;
        }
    }
    if (bands_ > 1 && prepareSketchBands(rect)) {
        const DrawStretch moving = order.moving;
        const int count = runInBands(rect, context, bands_, [&](Band& band) {
            copyPixels(belowPicture_, band.rows.topLeft(), *band.image, band.rows);
            drawSketchBand(band.context, band.rect, moving);
            // The moving stretch must be in the pixels before drawAbove() writes over them, or it
            // could land on top of the part above.
            band.finish();
            drawAbove(*band.image, band.rows, origin, band.context);
        });
        if (count > 0) {
            keepShown(image, *area, fresh, context);
            drawSketchOverlays(rect, context);
            return;
        }
    }
    // Reached when bands are not wanted, cannot be prepared or did not run. The same three layers
    // are composed on this thread, with a finish() each time painting gives way to direct pixel
    // access.
    dc->surface()->finish();
    copyPixels(belowPicture_, area->topLeft(), image, *area);
    drawSketchStretch(context, rect, order.moving, true);
    dc->surface()->finish();
    drawAbove(image, *area, origin, context);
    keepShown(image, *area, fresh, context);
    drawSketchOverlays(rect, context);
}

}  // namespace trellion
