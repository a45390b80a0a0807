// The pixel work the drag's pictures (draw/render/drag_pictures.h) share
// between making them and drawing ticks from them: tile geometry, copying and
// laying rows of premultiplied pixels, and rows drawn on the worker pool.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>

#include "core/rect16.h"
#include "draw/render/band_render.h"
#include "draw/render/held_segments.h"
#include "model/objects/color_ref.h"

namespace trellion {

struct DrawContext;
struct Sketch;

namespace drag_pixels {

// Tiles small enough that an outline leaves most of a view alone, large
// enough that a tick draws a few dozen runs of them, not hundreds.
inline constexpr int kTileSize = 32;
inline constexpr int kTileGap = 1;
inline constexpr int kMostRuns = 12;
// Row bands drawn at once mark whole rows of tiles each, and keep whole
// bands of held segments.
static_assert(kBandRowStep % kTileSize == 0);
static_assert(kTileSize == kHeldSegmentWidth && kBandRowStep == kHeldBandRows);

ColorRef sketchBackground(Sketch* sketch);
// The logical units that device pixels `device` show, at `scale` device
// pixels a unit (more than one on a scaled screen), widened to whole units.
Rect16 logicalRect(const QRect& device, QPoint origin, double scale);
// The device pixels of logical `rect`, each side rounded as the view rounds
// the clip of a pass over it.
QRect deviceRect(const Rect16& rect, QPoint origin, double scale);
// Pixels `left` to `right` - 1 of row `y`, from one image to another as large.
void copyRow(const QImage& from, QImage& to, int y, int left, int right);
void copyPixels(const QImage& from, QPoint fromAt, QImage& to, const QRect& toArea);
// Premultiplied `from` over `to` in `area`, only in the segments of
// kTileSize pixels of a row (`wide` a row of `to`) that `from` keeps: a
// still picture is mostly clear, and its clear segments are not even read.
void blendSegments(const HeldSegments& from, int wide, QImage& to, const QRect& area);
// Device pixels a logical unit of the pass begun on the context's port: 1,
// or the ratio of the screen a view's image is drawn for. The pictures are
// made again when it changes, as the view's image is.
double passScale(const DrawContext* context);
// Another image on the same pixels, painted without a painter of `image`'s.
QImage sharingPixels(QImage& image);
// Runs `draw` on up to `bands` bands of the rows 0 to `height` - 1, each a
// whole number of tile rows, on the worker pool, and returns when all are
// done; false, having run nothing, when the pool gives one worker.
bool drawRowsInParallel(int height, int bands, const std::function<void(int, int)>& draw);

}  // namespace drag_pixels
}  // namespace trellion
