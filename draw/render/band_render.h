// A view's screen pass drawn in horizontal bands on the worker pool.
//
// Each band draws on the view's off-screen pixels through an image, a device
// context, a port and a drawing state of its own, clipped to its rows, in
// the device coordinates of one pass; what the pass changes in the model
// (label sizes, the used bounds) is done before the bands start, and the
// overlays after they end, on the calling thread. The pixels are those of
// one pass. Bands are whole multiples of kBandRowStep rows but for the last.
#pragma once

#include <QRect>
#include <functional>
#include <optional>

#include "core/rect16.h"

class QImage;

namespace trellion {

class DeviceContext;
struct BandRowIndex;
struct DrawContext;

inline constexpr int kBandRowStep = 64;

// How far what an object draws may reach beyond its screen box, in sketch
// units: a point's box is its location, and its disc, outline and selection
// halo reach 7 units around it (the view grows what it redraws by as much).
// A part of a pass cut to some rows or tiles visits the objects this near,
// or the pixels of a point on its edge would be left to the part beside it,
// which is clipped there.
inline constexpr int kDrawnBeyondBox = 8;

// How a pass drawing on `dc` is bounded in device pixels: the image, cut to
// the clip; nothing for a clip of several rectangles, which neither bands
// nor drag pictures serve.
std::optional<QRect> passDeviceArea(const DeviceContext& dc);

// What one band draws with, on its worker thread.
struct Band {
    // The pixels of the view's whole off-screen image: a band may read and
    // write those in `rows` directly, with its port's painter finished.
    QImage* image = nullptr;
    // Device pixels of the image: the band's rows cut to the pass's clip.
    QRect rows;
    // The pass's rectangle cut to the logical rows the band shows.
    Rect16 rect;
    // On the band's port, whose device context draws only in `rows`.
    DrawContext* context = nullptr;
    // Ends the port's painter.
    std::function<void()> finish;
    // The band's place among the pass's bands, from the top.
    int number = 0;
};
using BandDraw = std::function<void(Band& band)>;
// What drawing device rows top to bottom - 1 is thought to cost, in any unit.
using BandCost = std::function<double(int top, int bottom)>;

// Runs `draw` for each of up to `bands` bands of the render pass that
// `context`'s port has begun, on the worker pool, and returns when all have
// drawn: the number of bands, or 0, having drawn nothing, when the pass
// cannot be banded (one band or a short image, a clip of several
// rectangles, printing, or a pool that gives one worker). Bands are of about
// equal rows, or of about equal `cost`. `draw` may touch nothing but its band
// and what no other thread writes meanwhile.
int runInBands(const Rect16& rect, DrawContext* context, int bands, const BandDraw& draw,
               const BandCost& cost = {});

// What the rows of a pass begun on `context`'s port cost by the objects
// that `rows` says they meet; valid while `rows` lives.
BandCost workInRows(const BandRowIndex& rows, const DrawContext* context);

// The bands a view draws its passes in: one for each worker of the pool,
// 1 (one pass on the calling thread) when it has one or cannot be made.
int viewBandCount();

// Draws as drawSketchScreen does, inside a render pass begun on the same
// rectangle on the view's off-screen image, in up to `bands` bands; whole on
// the calling thread when the pass cannot be banded (it is shorter than two
// row steps) or a moving object leaves a trace. The pick regions the bands
// record are those of one pass. Returns the number of bands drawn, 1 for a whole pass.
int drawSketchScreenInBands(const Rect16& rect, DrawContext* context, int bands);

}  // namespace trellion
