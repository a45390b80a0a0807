// Making the drag's pictures of what stands still (draw/render/drag_pictures.h):
// each still run drawn once, band by band, and what it holds kept; and the
// pictures laid over each other for ticks drawn whole.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "draw/port/anti_aliased/premultiplied_blend.h"
#include "draw/port/draw_port.h"
#include "draw/render/drag_picture_pixels.h"
#include "draw/render/drag_pictures.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/surface.h"
#include "draw/spans/span_fill.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"

namespace trellion {

using namespace drag_pixels;

QRect DragPictures::markStill(StillPicture& still, const QImage& image, int top, int bottom) {
    const int width = image.width();
    QRect held;
    for (int y = top; y < bottom; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint8_t* marks = still.segments.data() + static_cast<std::size_t>(y) * still.tilesWide;
        std::uint8_t* tiles =
            still.tiles.data() + static_cast<std::size_t>(y / kTileSize) * still.tilesWide;
        int left = width;
        int right = -1;
        for (int column = 0; column < still.tilesWide; ++column) {
            const int x = column * kTileSize;
            const int count = std::min(kTileSize, width - x);
            if (anyPremultipliedPixel(row + x, count)) {
                marks[column] = 1;
                tiles[column] = 1;
                left = std::min(left, x);
                right = x + count - 1;
            }
        }
        if (right >= 0) {
            held |= QRect(left, y, right - left + 1, 1);
        }
    }
    return held;
}

std::vector<DrawStretch> DragPictures::runsDrawnEachTick(const DragDrawRuns& order) const {
    std::vector<DrawStretch> runs = order.moving;
    // A growing trace is composited among the layers: everything is drawn.
    if (!rectIsEmpty(currentSketch()->traceBounds)) {
        runs = {{0, order.count - 1}};
    }
    // A short stretch between runs costs less drawn with them each tick than
    // laid as a picture; past the most pictures kept, the shortest are too.
    const auto gap = [&](std::size_t i) { return runs[i].first - runs[i - 1].last - 1; };
    for (std::size_t i = 1; i < runs.size();) {
        if (gap(i) <= shortStillRun_) {
            runs[i - 1].last = runs[i].last;
            runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    while (runs.size() > static_cast<std::size_t>(kMostStillPictures) - 1) {
        std::size_t shortest = 1;
        for (std::size_t i = 2; i < runs.size(); ++i) {
            if (gap(i) < gap(shortest)) {
                shortest = i;
            }
        }
        runs[shortest - 1].last = runs[shortest].last;
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(shortest));
    }
    return runs;
}

bool DragPictures::picturesPay() const {
    if (wholeTicksShare_ > 1) {
        return true;
    }
    int moving = 0;
    int shown = 0;
    const Sketch* sketch = currentSketch();
    for (int layer = kFirstDrawnLayer; layer < kLayerCount; ++layer) {
        GObj* entry = sketch->layerRings[static_cast<std::size_t>(layer)];
        for (GObj* obj = entry; obj != nullptr;) {
            if (obj->hidden == kShown && obj->defined) {
                ++shown;
                moving += obj->motionState != 0 ? 1 : 0;
            }
            obj = obj->ringNext == entry ? nullptr : obj->ringNext;
        }
    }
    return moving < wholeTicksShare_ * shown;
}

void DragPictures::make(const Key& key, DrawContext* context, const DragDrawRuns& order) {
    // The pixels of the last making are drawn over rather than allocated
    // afresh: a fresh image of the view's size costs more in the system's
    // page faults than its drawing, on a scaled screen most.
    QImage lastBase;
    if (!stills_.empty()) {
        lastBase = std::move(stills_.front().image);
    }
    // The picture of what the view shows is drawn over whole at the first
    // tick: till then its pixels are the clear image the pictures after the
    // base are drawn in.
    QImage scratch = std::move(shownPicture_);
    SparePixels spare;
    for (StillPicture& still : stills_) {
        spare.give(still.held);
    }
    spare.give(flat_);
    drop();
    ++timesMade_;
    key_ = key;
    Sketch* sketch = currentSketch();
    runs_ = runsDrawnEachTick(order);
    const QRect all(QPoint(0, 0), key.size);
    const int tilesWide = (key.size.width() + kTileSize - 1) / kTileSize;
    const int tilesHigh = (key.size.height() + kTileSize - 1) / kTileSize;
    // The base, what lies before the first run, over the background; then
    // each stretch between runs and after the last.
    std::vector<StillPicture> pictures;
    pictures.emplace_back();
    pictures.back().ranks = {0, runs_.front().first - 1};
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const DrawStretch ranks{runs_[i].last + 1,
                                i + 1 < runs_.size() ? runs_[i + 1].first - 1 : order.count - 1};
        if (!ranks.empty()) {
            pictures.emplace_back();
            pictures.back().ranks = ranks;
        }
    }
    for (StillPicture& still : pictures) {
        still.tilesWide = tilesWide;
        still.tiles.assign(static_cast<std::size_t>(tilesWide * tilesHigh), 0);
        if (&still != &pictures.front()) {
            still.segments.assign(static_cast<std::size_t>(tilesWide) * key.size.height(), 0);
            beginHeldSegments(still.held, tilesWide, key.size.height());
        }
    }
    // The base is kept whole, every pixel of it painted over the background.
    // The others are drawn one after another into one clear image: what each
    // holds is kept and cleared again, which leaves the image clear, as
    // nothing else of it holds anything.
    pictures.front().image = lastBase.size() == key.size
                                 ? std::move(lastBase)
                                 : QImage(key.size, QImage::Format_ARGB32_Premultiplied);
    lastBase = QImage();
    if (scratch.size() != key.size || scratch.format() != QImage::Format_ARGB32_Premultiplied) {
        scratch = QImage(key.size, QImage::Format_ARGB32_Premultiplied);
    }
    // Drawn and kept through the images' bits, by several workers at once.
    const ImageRows baseRows(pictures.front().image);
    const ImageRows scratchRows(scratch);
    std::vector<QRect> held(pictures.size());
    std::mutex heldLock;
    // Rows `top` to `bottom` - 1 of picture `i`, drawn into `bits` and
    // marked; with `band`, as a band does, the labels having been measured
    // before.
    const auto drawRows = [&](std::size_t i, uchar* bits, int top, int bottom, bool band) {
        const QRect rows(0, top, key.size.width(), bottom - top);
        StillPicture& still = pictures[i];
        QImage pixels(bits, key.size.width(), key.size.height(), key.size.width() * 4,
                      QImage::Format_ARGB32_Premultiplied);
        paintPart(&pixels, key.size, key.origin, rows, context,
                  i == 0 ? PartBase::kViewBackground : PartBase::kKept,
                  [&](DrawContext* drawing, const Rect16& pass) {
                      if (band) {
                          // As a band of a view's pass: fills wait as spans
                          // only where the band's own rows outgrow the
                          // processor's cache. Each band's stores, taken at
                          // once on every worker, held some 14 MB each at
                          // the first tick's peak for nothing.
                          drawing->port->renderGraphics->originDC->surface()->setSpansDeferred(
                              static_cast<qsizetype>(bottom - top) * key.size.width() * 4 >=
                              kDeferredFillBytes);
                          drawSketchBand(drawing, pass, still.ranks);
                      } else {
                          drawSketchStretch(drawing, pass, still.ranks, false);
                      }
                  });
        if (i > 0) {
            const QRect marked = markStill(still, pixels, top, bottom);
            const std::lock_guard<std::mutex> hold(heldLock);
            held[i] |= marked;
        }
    };
    // Every picture of rows `top` to `bottom` - 1, in order: the base, then
    // each other in the clear rows of the scratch image, its segments kept
    // and cleared before the next is drawn there. A band's rows stay in the
    // processor's cache from one picture to the next, and a band whose rows
    // of a picture hold nothing allocates nothing for them.
    const auto makeRows = [&](int top, int bottom, bool band) {
        drawRows(0, baseRows.bits, top, bottom, band);
        if (pictures.size() < 2) {
            return;
        }
        // The scratch image last held the picture of what the view showed.
        const auto rowBytes = static_cast<std::size_t>(scratchRows.bytesPerLine);
        std::memset(scratchRows.row(top), 0, rowBytes * static_cast<std::size_t>(bottom - top));
        for (std::size_t i = 1; i < pictures.size(); ++i) {
            drawRows(i, scratchRows.bits, top, bottom, band);
            keepHeldRows(pictures[i].held, scratchRows, pictures[i].segments, top, bottom, true,
                         &spare);
        }
    };
    // The rows of a picture are independent of each other: on several
    // workers each makes every picture of a band of rows.
    bool made = false;
    if (bands_ > 1 && rectIsEmpty(sketch->traceBounds)) {
        // The labels measured as a whole pass would, before the bands read them.
        DrawContext idle;
        drawSketchStretch(&idle, logicalRect(all, key.origin, passScale(context)), DrawStretch{},
                          false);
        made = drawRowsInParallel(key.size.height(), bands_,
                                  [&](int top, int bottom) { makeRows(top, bottom, true); });
    }
    if (!made) {
        makeRows(0, key.size.height(), false);
    }
    pictures.front().bounds = all;
    stills_.push_back(std::move(pictures.front()));
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        StillPicture& still = pictures[i];
        still.segments = std::vector<std::uint8_t>();
        // A run that draws nothing, as the steps that close a pass often
        // do, costs nothing at the ticks.
        if (held[i].isEmpty()) {
            continue;
        }
        still.bounds = held[i];
        stills_.push_back(std::move(still));
    }
    shownPicture_ = std::move(scratch);
    // After the pictures, which measured the labels of what stands still.
    index_ = indexDrawRuns(runs_);
}

void DragPictures::flatten() {
    if (stills_.size() < 2 || !flat_.empty()) {
        return;
    }
    // Only where a picture after the base holds anything.
    const int wide = stills_[1].tilesWide;
    std::vector<std::uint8_t> marks(stills_[1].held.places.size(), 0);
    for (std::size_t i = 1; i < stills_.size(); ++i) {
        const std::vector<std::int32_t>& places = stills_[i].held.places;
        for (std::size_t s = 0; s < marks.size(); ++s) {
            marks[s] |= places[s] >= 0 ? 1 : 0;
        }
    }
    beginHeldSegments(flat_, wide, key_.size.height());
    const ImageRows baseRows(stills_.front().image);
    const int width = key_.size.width();
    const auto layRows = [&](int top, int bottom) {
        keepHeldRows(flat_, baseRows, marks, top, bottom, false, nullptr);
        for (std::size_t s = static_cast<std::size_t>(top) * wide;
             s < static_cast<std::size_t>(bottom) * wide; ++s) {
            if (marks[s] == 0) {
                continue;
            }
            std::uint32_t* pixels = segmentPixels(flat_, s);
            const int length = std::min(kTileSize, width - static_cast<int>(s % wide) * kTileSize);
            for (std::size_t i = 1; i < stills_.size(); ++i) {
                const StillPicture& still = stills_[i];
                if (still.held.places[s] >= 0) {
                    blendPremultipliedRow(segmentPixels(still.held, s), pixels, length);
                }
            }
        }
    };
    if (bands_ < 2 || !drawRowsInParallel(key_.size.height(), bands_, layRows)) {
        layRows(0, key_.size.height());
    }
}

}  // namespace trellion
