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
#include "model/geometry/rect16_ops.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"

namespace trellion {

using namespace drag_pixels;

namespace {

// Stretches of the base between the laid pictures' segments, shorter than
// this, are kept in the segment with them.
constexpr int kFlatGap = 64;

}  // namespace

QRect DragPictures::markStill(StillPicture& still, int top, int bottom) {
    QRect held;
    for (int y = top; y < bottom; ++y) {
        const HeldSegment* first = still.held.rowBegin(y);
        const HeldSegment* end = still.held.rowEnd(y);
        if (first == end) {
            continue;
        }
        std::uint8_t* tiles =
            still.tiles.data() + static_cast<std::size_t>(y / kTileSize) * still.tilesWide;
        for (const HeldSegment* segment = first; segment != end; ++segment) {
            for (int column = segment->left / kTileSize; column <= (segment->right - 1) / kTileSize;
                 ++column) {
                tiles[column] = 1;
            }
        }
        held |= QRect(first->left, y, (end - 1)->right - first->left, 1);
    }
    return held;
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
    runs_ = order.moving;
    // A growing trace is composited among the layers: everything is drawn.
    if (!rectIsEmpty(sketch->traceBounds)) {
        runs_ = {{0, order.count - 1}};
    }
    // A short stretch between runs costs less drawn with them each tick than
    // laid as a picture; past the most pictures kept, the shortest are too.
    const auto gap = [&](std::size_t i) { return runs_[i].first - runs_[i - 1].last - 1; };
    for (std::size_t i = 1; i < runs_.size();) {
        if (gap(i) <= shortStillRun_) {
            runs_[i - 1].last = runs_[i].last;
            runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    while (runs_.size() > static_cast<std::size_t>(kMostStillPictures) - 1) {
        std::size_t shortest = 1;
        for (std::size_t i = 2; i < runs_.size(); ++i) {
            if (gap(i) < gap(shortest)) {
                shortest = i;
            }
        }
        runs_[shortest - 1].last = runs_[shortest].last;
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(shortest));
    }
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
            beginHeldSegments(still.held, key.size.height());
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
    // Rows `top` to `bottom` - 1 of picture `i`, drawn into `bits`; with
    // `band`, as a band does, the labels having been measured before.
    const auto drawRows = [&](std::size_t i, uchar* bits, int top, int bottom, bool band) {
        const QRect rows(0, top, key.size.width(), bottom - top);
        StillPicture& still = pictures[i];
        QImage pixels(bits, key.size.width(), key.size.height(), key.size.width() * 4,
                      QImage::Format_ARGB32_Premultiplied);
        paintPart(&pixels, key.size, key.origin, rows, context,
                  i == 0 ? PartBase::kViewBackground : PartBase::kKept,
                  [&](DrawContext* drawing, const Rect16& pass) {
                      if (band) {
                          drawSketchBand(drawing, pass, still.ranks);
                      } else {
                          drawSketchStretch(drawing, pass, still.ranks, false);
                      }
                  });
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
        // The scratch image is fresh or last held the picture of what the
        // view showed.
        const auto rowBytes = static_cast<std::size_t>(scratchRows.bytesPerLine);
        std::memset(scratchRows.row(top), 0, rowBytes * static_cast<std::size_t>(bottom - top));
        for (std::size_t i = 1; i < pictures.size(); ++i) {
            drawRows(i, scratchRows.bits, top, bottom, band);
            keepHeldRows(pictures[i].held, scratchRows, top, bottom, true, &spare);
            const QRect marked = markStill(pictures[i], top, bottom);
            const std::lock_guard<std::mutex> hold(heldLock);
            held[i] |= marked;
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
    // Only where a picture after the base holds anything: the segments of
    // each row that any of them keeps, joined, and joined across short
    // stretches of the base too, which a whole tick then copies with them
    // in one go rather than piece by piece.
    beginHeldSegments(flat_, key_.size.height());
    const QImage& base = stills_.front().image;
    const auto layRows = [&](int top, int bottom) {
        for (int first = top; first < bottom; first += kHeldBandRows) {
            const int last = std::min(bottom, first + kHeldBandRows);
            HeldBand& band = flat_.bands[static_cast<std::size_t>(first / kHeldBandRows)];
            std::vector<HeldSegment> pieces;
            for (int y = first; y < last; ++y) {
                band.rows.push_back(static_cast<std::uint32_t>(band.segments.size()));
                pieces.clear();
                for (std::size_t i = 1; i < stills_.size(); ++i) {
                    pieces.insert(pieces.end(), stills_[i].held.rowBegin(y), stills_[i].held.rowEnd(y));
                }
                std::sort(pieces.begin(), pieces.end(),
                          [](const HeldSegment& a, const HeldSegment& b) { return a.left < b.left; });
                for (const HeldSegment& piece : pieces) {
                    if (band.segments.size() > band.rows.back() &&
                        piece.left <= band.segments.back().right + kFlatGap) {
                        band.segments.back().right = std::max(band.segments.back().right, piece.right);
                    } else {
                        band.segments.push_back(piece);
                    }
                }
            }
            band.rows.push_back(static_cast<std::uint32_t>(band.segments.size()));
            if (band.segments.empty()) {
                band = HeldBand{};
                continue;
            }
            std::size_t size = 0;
            for (HeldSegment& segment : band.segments) {
                segment.at = static_cast<std::uint32_t>(size);
                size += static_cast<std::size_t>(segment.right - segment.left);
            }
            band.pixels.resize(size);
            for (int y = first; y < last; ++y) {
                const auto* from = reinterpret_cast<const std::uint32_t*>(base.constScanLine(y));
                const HeldSegment* end = flat_.rowEnd(y);
                for (const HeldSegment* segment = flat_.rowBegin(y); segment != end; ++segment) {
                    std::memcpy(band.pixels.data() + segment->at, from + segment->left,
                                static_cast<std::size_t>(segment->right - segment->left) * 4);
                }
                // Each picture's segments lie inside the joined ones, in order.
                for (std::size_t i = 1; i < stills_.size(); ++i) {
                    const HeldSegments& held = stills_[i].held;
                    const HeldSegment* into = flat_.rowBegin(y);
                    for (const HeldSegment* piece = held.rowBegin(y); piece != held.rowEnd(y);
                         ++piece) {
                        while (into->right < piece->right) {
                            ++into;
                        }
                        blendPremultipliedRow(held.pixels(y, *piece),
                                              band.pixels.data() + into->at + (piece->left - into->left),
                                              piece->right - piece->left);
                    }
                }
            }
        }
    };
    if (bands_ < 2 || !drawRowsInParallel(key_.size.height(), bands_, layRows)) {
        layRows(0, key_.size.height());
    }
}

}  // namespace trellion
