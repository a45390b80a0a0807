#include "draw/render/drag_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/port/anti_aliased/translucent_fill_tile.h"
#include "draw/port/draw_port.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/surface_pixel_ratio.h"
#include "draw/render/band_render.h"
#include "draw/render/changing_objects_drawing.h"
#include "draw/render/drag_picture_pixels.h"
#include "draw/render/view_render.h"
#include "draw/view_services.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/overlay_listeners.h"

namespace trellion {

using namespace drag_pixels;

DragPictures::DragPictures() = default;
DragPictures::~DragPictures() = default;

namespace {

// Whether the members of the runs move as when the index was made, whatever
// their highlights.
bool membersMoveAsMade(const DrawRunIndex& index) {
    for (const DrawRunIndex::Layer& layer : index.layers) {
        for (std::size_t i = 0; i < layer.moving.size(); ++i) {
            if (((layer.changing[i] & 1) != 0) != (layer.moving[i].second->motionState != 0)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool DragPictures::Key::operator==(const Key& other) const = default;

bool DragPictures::Key::sameBut(const Key& other) const {
    Key mine = *this;
    mine.moving = other.moving;
    mine.count = other.count;
    return mine == other;
}

class DragPictures::Layering {
  public:
    Layering(const std::vector<StillPicture>& stills, QImage& image, const QRect& area,
             std::function<void()> finish, const std::vector<std::uint8_t>* touched = nullptr,
             const RowRuns* runs = nullptr)
        : stills_(stills),
          image_(image),
          area_(area),
          finish_(std::move(finish)),
          touched_(touched),
          runs_(runs) {}

    void reached(std::int32_t rank) {
        while (next_ < stills_.size() && stills_[next_].ranks.first <= rank) {
            lay(stills_[next_++]);
        }
    }
    // The pictures after the last rank the walk reached.
    void rest() { reached(kWholeDrawOrder); }

  private:
    void lay(const StillPicture& still) {
        const QRect cut = area_ & still.bounds;
        if (cut.isEmpty()) {
            return;
        }
        // Whatever the walk drew is on the pixels before they are blended.
        finish_();
        if (runs_ != nullptr) {
            runs_->forEachBandIn(cut, [&](int top, int rows, int left, int right) {
                blendSegments(still.held, still.tilesWide, image_,
                              QRect(left, top, right - left, rows));
            });
            return;
        }
        const int firstRow = cut.top() / kTileSize;
        const int lastRow = cut.bottom() / kTileSize;
        const int firstColumn = cut.left() / kTileSize;
        const int lastColumn = cut.right() / kTileSize;
        for (int row = firstRow; row <= lastRow; ++row) {
            // Runs of tiles that hold something, a row of tiles at a time.
            int column = firstColumn;
            while (column <= lastColumn) {
                const auto at = [&](int c) {
                    const auto tile = static_cast<std::size_t>(row * still.tilesWide + c);
                    return still.tiles[tile] != 0 &&
                           (touched_ == nullptr || (*touched_)[tile] != 0);
                };
                if (!at(column)) {
                    ++column;
                    continue;
                }
                int end = column;
                while (end + 1 <= lastColumn && at(end + 1)) {
                    ++end;
                }
                const QRect tiles(column * kTileSize, row * kTileSize,
                                  (end - column + 1) * kTileSize, kTileSize);
                blendSegments(still.held, still.tilesWide, image_, tiles & cut);
                column = end + 1;
            }
        }
    }

    const std::vector<StillPicture>& stills_;
    QImage& image_;
    QRect area_;
    std::function<void()> finish_;
    const std::vector<std::uint8_t>* touched_;
    const RowRuns* runs_;
    std::size_t next_ = 1;
};

std::vector<std::uint8_t> DragPictures::markRuns(DrawContext* context, const QRect& area) {
    if (!coverage_ || coverage_->width() != key_.size.width() ||
        coverage_->height() != key_.size.height()) {
        coverage_ = std::make_unique<TileCoverageDevice>(stills_.front().image, kTileSize);
    }
    coverage_->clear();
    paintPart(coverage_.get(), key_.size, key_.origin, area, context, PartBase::kKept,
              [&](DrawContext* drawing, const Rect16& pass) {
                  drawSketchRuns(drawing, pass, runs_, {}, true, false, index_.get());
              });
    const TileMarks marks = coverage_->takeMarks();
    std::vector<std::uint8_t> touched(marks.crossed.size(), 0);
    for (std::size_t i = 0; i < touched.size(); ++i) {
        touched[i] = marks.crossed[i] != 0 || marks.inside[i] != 0 ? 1 : 0;
    }
    return touched;
}

void DragPictures::copyBase(QImage& image, const QRect& area,
                            const std::vector<std::uint8_t>* touched) const {
    const QImage& base = stills_.front().image;
    if (touched == nullptr || flat_.empty()) {
        copyPixels(base, area.topLeft(), image, area);
        return;
    }
    const int columns = (key_.size.width() + kTileSize - 1) / kTileSize;
    // Where the runs draw nothing: the laid pictures in the segments where a
    // picture after the base holds something, the base in the others.
    const auto copyUntouched = [&](const QRect& part) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * columns;
            const auto* from = reinterpret_cast<const std::uint32_t*>(base.constScanLine(y));
            auto* to = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            int column = part.left() / kTileSize;
            const int last = part.right() / kTileSize;
            while (column <= last) {
                // Laid segments side by side lie side by side in flat_.
                const bool laid = flat_.places[row + column] >= 0;
                int end = column;
                while (end + 1 <= last && (flat_.places[row + end + 1] >= 0) == laid) {
                    ++end;
                }
                const int left = std::max(column * kTileSize, part.left());
                const int right = std::min((end + 1) * kTileSize - 1, part.right());
                const std::uint32_t* source =
                    laid ? segmentPixels(flat_, row + column) + (left - column * kTileSize)
                         : from + left;
                std::memcpy(to + left, source, static_cast<std::size_t>(right - left + 1) * 4);
                column = end + 1;
            }
        }
    };
    for (int row = area.top() / kTileSize; row <= area.bottom() / kTileSize; ++row) {
        int column = area.left() / kTileSize;
        const int last = area.right() / kTileSize;
        while (column <= last) {
            const bool drawn = (*touched)[static_cast<std::size_t>(row * columns + column)] != 0;
            int end = column;
            while (end + 1 <= last &&
                   ((*touched)[static_cast<std::size_t>(row * columns + end + 1)] != 0) == drawn) {
                ++end;
            }
            const QRect part = QRect(column * kTileSize, row * kTileSize,
                                     (end - column + 1) * kTileSize, kTileSize) &
                               area;
            if (drawn) {
                copyPixels(base, part.topLeft(), image, part);
            } else {
                copyUntouched(part);
            }
            column = end + 1;
        }
    }
}

void DragPictures::drop() {
    key_ = Key{};
    runs_ = {};
    index_.reset();
    stills_ = {};
    flat_ = {};
    coverage_.reset();
    drawnMarks_ = {};
    rowDevice_.reset();
    drawnCoverage_ = {};
    changed_ = {};
    shownPicture_ = QImage();
    shownKept_ = false;
    marksCurrent_ = false;
    tilesDontPay_ = false;
    wholeTicks_ = false;
}

void DragPictures::letSpanPagesGo() {
    spanPagesKept_.reset();
}

std::size_t DragPictures::bytes() const {
    std::size_t total = static_cast<std::size_t>(shownPicture_.sizeInBytes());
    for (const StillPicture& still : stills_) {
        total += static_cast<std::size_t>(still.image.sizeInBytes()) + still.held.bytes() +
                 still.tiles.capacity() + still.segments.capacity();
    }
    total += flat_.bytes();
    return total + drawnMarks_.crossed.capacity() +
           drawnMarks_.inside.capacity() * sizeof(std::uint64_t);
}

void DragPictures::paintPart(QPaintDevice* device, QSize size, QPoint origin, const QRect& drawn,
                             DrawContext* context, PartBase base,
                             const std::function<void(DrawContext*, const Rect16&)>& draw) {
    DrawPort port = *context->port;
    port.layers = {};
    port.renderGraphics = nullptr;
    port.graphics = nullptr;
    port.nextLayer = 0;
    port.mode = kPortModeNone;
    auto* image = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    auto surface =
        image != nullptr ? std::make_shared<Surface>(image) : std::make_shared<Surface>(device);
    const double scale = passScale(context);
    const SurfacePixelRatio ratio(surface.get(), scale);
    DeviceContext dc(surface);
    dc.setWindowScale(scale);
    dc.setWindowOrigin(origin);
    port.deviceContext = &dc;
    port.targetDC = &dc;
    port.memoryDC = &dc;
    const QRect all(QPoint(0, 0), size);
    const Rect16 frame = logicalRect(all, origin, scale);
    port.frameRect = {frame.left, frame.top, frame.right, frame.bottom};
    port.bufferExtent = {0, 0, size.width(), size.height()};
    port.bandRows = {};
    // Drawn on the device's own coordinates, cut by a clip: the rasteriser's
    // steps along a line depend on where the device starts. The objects near
    // the part are visited too: what they draw beyond their boxes reaches in.
    const Rect16 pass = grownRect(logicalRect(drawn, origin, scale), kDrawnBeyondBox);
    const DeviceRect clip{drawn.left(), drawn.top(), drawn.right() + 1, drawn.bottom() + 1};
    // Over what the image holds, the background fill is given nothing to fill.
    // On an image the clip is set even over the whole of it: without a clip
    // rectangle the painter strokes its lines through the clipped span blend,
    // pixel by pixel, which made a picture of lines cost half as much again
    // as drawing them on the view. The coverage devices are given none over
    // their whole size: they would mark the clip's edge, the view's border,
    // for every shape, and the ticks would lay the pictures there too.
    const bool clipped = image != nullptr || drawn != all;
    beginViewRender(base == PartBase::kKept ? Rect16{} : pass, clipped ? &clip : nullptr, &port);
    if (base == PartBase::kViewBackground) {
        fillPortBackground(&port);
    }
    DrawContext drawing = *context;
    drawing.port = &port;
    draw(&drawing, pass);
    endViewRender(&port);
    surface->forgetImage();
}

void DragPictures::renderPart(QImage& image, QPoint origin, const QRect& drawn,
                              const DrawStretch& stretch, DrawContext* context, PartBase base) {
    paintPart(&image, image.size(), origin, drawn, context, base,
              [&](DrawContext* drawing, const Rect16& pass) {
                  drawSketchStretch(drawing, pass, stretch, false);
              });
}

void DragPictures::drawPart(QImage& image, const QRect& part, QPoint origin, DrawContext* context) {
    copyPixels(stills_.front().image, part.topLeft(), image, part);
    QImage pixels = sharingPixels(image);
    paintPart(&pixels, pixels.size(), origin, part, context, PartBase::kKept,
              [&](DrawContext* drawing, const Rect16& pass) {
                  // The pass draws through the render it began on the port.
                  DeviceContext* dc = drawing->port->renderGraphics->originDC;
                  Layering layering(stills_, image, part, [dc] { dc->surface()->finish(); });
                  drawSketchRuns(
                      drawing, pass, runs_, [&](std::int32_t rank) { layering.reached(rank); },
                      true, false, index_.get());
                  layering.rest();
              });
}

TileMarks DragPictures::markChanging(DrawContext* context) {
    if (!coverage_ || coverage_->width() != key_.size.width() ||
        coverage_->height() != key_.size.height()) {
        coverage_ = std::make_unique<TileCoverageDevice>(stills_.front().image, kTileSize);
    }
    coverage_->clear();
    paintPart(coverage_.get(), key_.size, key_.origin, QRect(QPoint(0, 0), key_.size), context,
              PartBase::kKept, [](DrawContext* drawing, const Rect16& whole) {
                  drawChangingObjects(drawing, whole);
              });
    return coverage_->takeMarks();
}

RowCoverage DragPictures::recordChanging(DrawContext* context) {
    if (!rowDevice_ || rowDevice_->width() != key_.size.width() ||
        rowDevice_->height() != key_.size.height()) {
        rowDevice_ = std::make_unique<RowCoverageDevice>(stills_.front().image);
    }
    paintPart(rowDevice_.get(), key_.size, key_.origin, QRect(QPoint(0, 0), key_.size), context,
              PartBase::kKept, [](DrawContext* drawing, const Rect16& whole) {
                  drawChangingObjects(drawing, whole);
              });
    return rowDevice_->take();
}

bool DragPictures::drawSpans(QImage& image, const Rect16& rect, const QRect& area, QPoint origin,
                             DrawContext* context) {
    Sketch* sketch = currentSketch();
    // Traces grow and overlays are drawn over the whole rectangle each time.
    if (!shownKept_ || !rectIsEmpty(sketch->traceBounds) || changingObjectTraced(sketch) ||
        drawnCoverage_.empty()) {
        return false;
    }
    RowCoverage now = recordChanging(context);
    if (now.size != drawnCoverage_.size) {
        return false;
    }
    changedBuilder_.begin(key_.size.width(), key_.size.height());
    addChangedRuns(drawnCoverage_, now, changedBuilder_);
    drawnCoverage_ = std::move(now);
    changedBuilder_.make(changed_);
    // The labels measured and the used bounds kept, as a pass over `rect` does.
    DrawContext idle;
    drawSketchStretch(&idle, rect, DrawStretch{}, true);
    tilesDrawn_ = static_cast<int>(
        std::min<std::int64_t>(changed_.pixels() / (kTileSize * kTileSize), 1 << 30));
    const QRect drawn = changed_.bounds() & area;
    if (!drawn.isEmpty()) {
        // The runs are drawn over the base; the fills blended and the
        // pictures laid only in them. What the painter draws beyond them is
        // put back below with the rest.
        const QImage& base = stills_.front().image;
        changed_.forEachIn(
            drawn, [&](int y, int left, int right) { copyRow(base, image, y, left, right); });
        QImage pixels = sharingPixels(image);
        const FillTileMask mask(changed_);
        paintPart(&pixels, pixels.size(), origin, drawn, context, PartBase::kKept,
                  [&](DrawContext* drawing, const Rect16& pass) {
                      DeviceContext* on = drawing->port->renderGraphics->originDC;
                      Layering layering(
                          stills_, image, drawn, [on] { on->surface()->finish(); }, nullptr,
                          &changed_);
                      on->surface()->setSpansDeferred(image.sizeInBytes() >= rowByRowFillBytes_);
                      drawSketchRuns(
                          drawing, pass, runs_, [&](std::int32_t rank) { layering.reached(rank); },
                          true, false, index_.get());
                      on->surface()->setSpansDeferred(false);
                      layering.rest();
                  });
    }
    // The pass began by clearing the rectangle: between the runs, what the
    // view showed comes back; the runs are what it shows from now on.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int x = area.left();
        for (const PixelRun* run = changed_.rowBegin(y); run != changed_.rowEnd(y); ++run) {
            const int left = std::max(run->left, area.left());
            const int right = std::min(run->right, area.right() + 1);
            if (left >= right) {
                continue;
            }
            copyRow(shownPicture_, image, y, x, left);
            copyRow(image, shownPicture_, y, left, right);
            x = right;
        }
        copyRow(shownPicture_, image, y, x, area.right() + 1);
    }
    return true;
}

void DragPictures::drawMasked(QImage& image, const QRect& area, QPoint origin, DrawContext* context,
                              const std::vector<std::uint8_t>& changed) {
    const int columns = drawnMarks_.grid.columns;
    // Tile rows of `area`, as runs of tiles that change or stay alike.
    const auto eachRun = [&](const std::function<void(const QRect&, bool)>& visit) {
        for (int row = area.top() / kTileSize; row <= area.bottom() / kTileSize; ++row) {
            int column = area.left() / kTileSize;
            const int last = area.right() / kTileSize;
            const auto at = [&](int c) {
                return changed[static_cast<std::size_t>(row * columns + c)] != 0;
            };
            while (column <= last) {
                int end = column;
                while (end + 1 <= last && at(end + 1) == at(column)) {
                    ++end;
                }
                const QRect part = QRect(column * kTileSize, row * kTileSize,
                                         (end - column + 1) * kTileSize, kTileSize) &
                                   area;
                visit(part, at(column));
                column = end + 1;
            }
        }
    };
    eachRun([&](const QRect& part, bool changes) {
        if (changes) {
            copyPixels(stills_.front().image, part.topLeft(), image, part);
        }
    });
    QImage pixels = sharingPixels(image);
    {
        const FillTileMask mask(changed, columns, kTileSize);
        paintPart(&pixels, pixels.size(), origin, area, context, PartBase::kKept,
                  [&](DrawContext* drawing, const Rect16& pass) {
                      DeviceContext* on = drawing->port->renderGraphics->originDC;
                      Layering layering(
                          stills_, image, area, [on] { on->surface()->finish(); }, &changed);
                      drawSketchRuns(
                          drawing, pass, runs_, [&](std::int32_t rank) { layering.reached(rank); },
                          true, false, index_.get());
                      layering.rest();
                  });
    }
    // What the pass drew across the tiles that stay is put back as shown.
    eachRun([&](const QRect& part, bool changes) {
        if (changes) {
            copyPixels(image, part.topLeft(), shownPicture_, part);
        } else {
            copyPixels(shownPicture_, part.topLeft(), image, part);
        }
    });
}

bool DragPictures::drawTiles(QImage& image, const Rect16& rect, const QRect& area, QPoint origin,
                             DrawContext* context) {
    Sketch* sketch = currentSketch();
    // Traces grow and overlays are drawn over the whole rectangle each time.
    if (!shownKept_ || tilesDontPay_ || !rectIsEmpty(sketch->traceBounds) ||
        changingObjectTraced(sketch) || drawnMarks_.grid.count() == 0) {
        return false;
    }
    TileMarks now = markChanging(context);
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
        tiles += (part.width() + kTileSize - 1) / kTileSize *
                 ((part.height() + kTileSize - 1) / kTileSize);
    }
    const int areaTiles =
        (area.width() + kTileSize - 1) / kTileSize * ((area.height() + kTileSize - 1) / kTileSize);
    // One pass over the whole area that lays its fills and pictures only in
    // the tiles that change did not pay on the measured drags (a large
    // sketch's one-point tick got slower): it is drawn only when asked for.
    const bool masked = maskedAlways_;
    if (!tilesAlways_ && !maskedAlways_ &&
        (static_cast<int>(runs.size()) > kMostRuns || tiles * 2 > areaTiles)) {
        // A drag whose outlines spread so far keeps doing so: the pictures
        // stop measuring and keeping what the view shows until made again.
        tilesDontPay_ = true;
        shownKept_ = false;
        letShownGo();
        return false;
    }
    // The labels measured and the used bounds kept, as a pass over `rect` does.
    DrawContext idle;
    drawSketchStretch(&idle, rect, DrawStretch{}, true);
    if (masked) {
        drawMasked(image, area, origin, context, changed);
        marksCurrent_ = false;
        tilesDrawn_ = tiles;
        return true;
    }
    copyPixels(shownPicture_, area.topLeft(), image, area);
    const auto drawRuns = [&](QImage& on, const QRect& rows, DrawContext* drawing) {
        for (const QRect& run : runs) {
            const QRect part = run & area & rows;
            if (part.isEmpty()) {
                continue;
            }
            drawPart(on, part, origin, drawing);
            copyPixels(on, part.topLeft(), shownPicture_, part);
        }
    };
    const bool banded = bands_ > 1 && runInBands(rect, context, bands_, [&](Band& band) {
                                          band.finish();
                                          drawRuns(*band.image, band.rows, band.context);
                                      }) > 0;
    if (!banded) {
        drawRuns(image, area, context);
    }
    marksCurrent_ = false;
    tilesDrawn_ = tiles;
    return true;
}

void DragPictures::letShownGo() {
    shownKept_ = false;
    shownPicture_ = QImage();
}

bool DragPictures::tilesMayPay(const TileMarks& marks, const QRect& area) {
    std::vector<std::uint8_t> crossed(marks.crossed.size(), 0);
    int tiles = 0;
    const int firstColumn = area.left() / kTileSize;
    const int lastColumn = area.right() / kTileSize;
    for (int row = area.top() / kTileSize; row <= area.bottom() / kTileSize; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const auto tile = static_cast<std::size_t>(row * marks.grid.columns + column);
            if (tile < crossed.size() && marks.crossed[tile] != 0) {
                crossed[tile] = 1;
                ++tiles;
            }
        }
    }
    const int areaTiles =
        (area.width() + kTileSize - 1) / kTileSize * ((area.height() + kTileSize - 1) / kTileSize);
    // The tiles of the outlines as they will be join some of these runs:
    // twice the runs a tick may draw is left to the ticks to judge.
    const std::size_t runs = tileRectangles(marks.grid, crossed, kTileGap).size();
    return tiles * 2 <= areaTiles && runs <= static_cast<std::size_t>(2 * kMostRuns);
}

void DragPictures::keepShown(const QImage& image, const QRect& area, bool fresh,
                             DrawContext* context) {
    if (fresh) {
        // What overlays draw stays on the image: it is no picture of the sketch.
        shownKept_ = !overlaysListedFor(currentSketch());
        if (!shownKept_) {
            letShownGo();
        }
    }
    const bool current = marksCurrent_;
    marksCurrent_ = false;
    if (!shownKept_ || (tilesDontPay_ && !fresh)) {
        return;
    }
    if (!current && spanTicks_) {
        drawnCoverage_ = recordChanging(context);
    } else if (!current) {
        drawnMarks_ = markChanging(context);
    }
    // Outlines that already cross so many tiles will change at least those
    // at the next tick: tiles will not pay, and the picture of what the view
    // shows would be made only to be let go.
    if (fresh && !spanTicks_ && !tilesAlways_ && !maskedAlways_ &&
        !tilesMayPay(drawnMarks_, area)) {
        tilesDontPay_ = true;
        letShownGo();
        return;
    }
    if (fresh &&
        (shownPicture_.size() != image.size() || shownPicture_.format() != image.format())) {
        shownPicture_ = image.copy();
    } else if (fresh) {
        // Over the last making's picture, every pixel.
        copyPixels(image, QPoint(0, 0), shownPicture_, image.rect());
    } else {
        copyPixels(image, area.topLeft(), shownPicture_, area);
    }
}

void DragPictures::drawSketchScreen(const Rect16& rect, DrawContext* context) {
    tilesDrawn_ = -1;
    if (!spanPagesKept_) {
        spanPagesKept_.emplace();
    }
    DrawPort* port = context->port;
    Sketch* sketch = currentSketch();
    GraphicsHolder* render = port ? port->renderGraphics : nullptr;
    DeviceContext* dc = render ? render->originDC : nullptr;
    // The pictures are kept pixel for pixel: a zoomed view draws plainly.
    // A view on a scaled screen is not zoomed: its units are as many device
    // pixels as the screen's ratio.
    if (sketch == nullptr || dc == nullptr || dc->surface()->image() == nullptr ||
        drawingState().print.printing ||
        dc->windowScale() != surfacePixelRatio(dc->surface().get())) {
        drop();
        drawSketchScreenInBands(rect, context, bands_);
        return;
    }
    QImage& image = *dc->surface()->image();
    const QPoint origin = dc->windowOrigin();
    const std::optional<QRect> area = passDeviceArea(*dc);
    const double scale = dc->windowScale();
    const QRect askedDevice = deviceRect(rect, origin, scale);
    Key key{sketch,
            sketch->structureCounter,
            sketch->selectionCounter,
            sketch->stillChangeCounter,
            {},
            0,
            image.size(),
            origin,
            {port->backgroundColor, port->selectionFillColor, port->emphasisColor,
             port->selectionOutlineColor, port->highlightColor, sketchBackground(sketch)},
            sketch->motionCounter,
            !rectIsEmpty(sketch->traceBounds)};
    // Highlights that came or went since the making are mended in their
    // objects' boxes while those are small: their runs are those of the making.
    std::vector<const GObj*> relit;
    std::optional<QRect> mendPart;
    const bool sameBut = kept() && index_ && key.sameBut(key_);
    // Most of what is shown moves: whole passes in bands while the same
    // objects move, whatever highlights come or go.
    if (wholeTicks_ && sameBut && membersMoveAsMade(*index_) && area &&
        askedDevice.contains(*area)) {
        drawSketchScreenInBands(rect, context, bands_);
        return;
    }
    if (sameBut) {
        relit = highlightsSinceMade(sketch);
        if (!relit.empty() && !key_.traces && membersMoveAsMade(*index_)) {
            mendPart = mendArea(relit, origin, scale);
        }
    }
    const bool mends = !relit.empty() && mendPart.has_value();
    // Finding what moves walks every object: while nothing else changed and
    // the runs' members move as they did, the runs are those of the last tick.
    DragDrawRuns order;
    if (sameBut && (relit.empty() ? drawRunMembersUnchanged(*index_) : mends)) {
        order.moving = key_.moving;
        order.count = key_.count;
    } else {
        order = measureDragDrawRuns(sketch);
    }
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
    key.moving = order.moving;
    key.count = order.count;
    // What overlays drew outside the rectangle stays on the image.
    shownKept_ = shownKept_ && !overlaysListedFor(sketch);
    // Whole ticks whose objects move otherwise are decided afresh.
    const bool fresh = wholeTicks_ || !(key == key_) || (!relit.empty() && !mends);
    const QRect mended = mends ? *mendPart & *area : QRect();
    if (fresh) {
        if (!picturesPay()) {
            drop();
            key_ = key;
            // The index tells when other objects move or stand still.
            runs_ = runsDrawnEachTick(order);
            index_ = indexDrawRuns(runs_);
            wholeTicks_ = true;
            drawSketchScreenInBands(rect, context, bands_);
            return;
        }
        make(key, context, order);
        noteHighlightsMade(sketch);
    } else {
        dc->surface()->finish();
        if (spanTicks_ ? drawSpans(image, rect, *area, origin, context)
                       : drawTiles(image, rect, *area, origin, context)) {
            mend(image, mended, origin, context);
            drawSketchOverlays(rect, context);
            return;
        }
        // Ticks are drawn whole from here on: the picture of what the view
        // shows gives way to the still pictures laid over each other.
        tilesDontPay_ = true;
        shownKept_ = false;
        letShownGo();
        flatten();
    }
    if (bands_ > 1 && prepareSketchBands(rect)) {
        std::vector<std::uint8_t> touched;
        if (!flat_.empty()) {
            touched = markRuns(context, *area);
        }
        const std::vector<std::uint8_t>* drawnTiles = touched.empty() ? nullptr : &touched;
        const int count = runInBands(rect, context, bands_, [&](Band& band) {
            copyBase(*band.image, band.rows, drawnTiles);
            Layering layering(stills_, *band.image, band.rows, band.finish, drawnTiles);
            drawSketchRuns(
                band.context, band.rect, runs_, [&](std::int32_t rank) { layering.reached(rank); },
                true, false, index_.get());
            band.finish();
            layering.rest();
        });
        if (count > 0) {
            mend(image, mended, origin, context);
            keepShown(image, *area, fresh, context);
            drawSketchOverlays(rect, context);
            return;
        }
    }
    dc->surface()->finish();
    // Where the runs draw nothing, the still pictures laid over each other
    // are the pixels; elsewhere they are laid over what the runs draw.
    std::vector<std::uint8_t> touched;
    if (!flat_.empty()) {
        touched = markRuns(context, *area);
    }
    const std::vector<std::uint8_t>* drawnTiles = touched.empty() ? nullptr : &touched;
    copyBase(image, *area, drawnTiles);
    Layering layering(
        stills_, image, *area, [dc] { dc->surface()->finish(); }, drawnTiles);
    // On an image larger than the processor's cache, fill after fill would
    // each stream it from memory (a 3840 x 2160 image is 33 MB): the fills
    // are blended row by row instead, each row once in the cache. One of
    // 1920 x 1080, 8 MB, gains nothing.
    dc->surface()->setSpansDeferred(image.sizeInBytes() >= rowByRowFillBytes_);
    drawSketchRuns(
        context, rect, runs_, [&](std::int32_t rank) { layering.reached(rank); }, false, true,
        index_.get());
    dc->surface()->finish();
    dc->surface()->setSpansDeferred(false);
    layering.rest();
    mend(image, mended, origin, context);
    keepShown(image, *area, fresh, context);
    drawSketchOverlays(rect, context);
}

}  // namespace trellion
