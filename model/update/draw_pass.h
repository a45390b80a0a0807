// The drawing pass over a sketch: layers 1 to 11, each layer's ring from its
// entry, every defined and shown object that meets the rectangle drawn by
// its kind, with selection marks, labels, traces and highlighted objects
// placed by each layer's rules. The screen pass also gathers the used bounds.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/rect16.h"

namespace trellion {

struct DrawContext;
struct DrawStretch;
struct GObj;
struct Sketch;

enum DrawPass : int {
    kScreenPass = 0,
    kPrintPass = 1,   // printing and embedding
    kExportPass = 2,  // the selection as a picture
};

// The pixels every box grows by when a pass or a trace tests it.
void setBoxMargin(int pixels);
int boxMargin();

void drawSketch(DrawContext* context, const Rect16& rect, int pass, void* extra);
// A screen pass drawing only the ranks of `stretch` (draw_order.h); with
// `keepsUsedBounds` it keeps the sketch's used bounds as a whole screen pass
// does. The overlays, which a whole screen pass ends with, are the caller's.
void drawSketchStretch(DrawContext* context, const Rect16& rect, const DrawStretch& stretch,
                       bool keepsUsedBounds);
void drawSketchOverlays(const Rect16& rect, DrawContext* context);
// A screen pass drawing only the ranks of `runs` (in order, apart from each
// other). As the walk comes to the first rank of a stretch before, between
// or after the runs, before anything of it would be drawn, `reached` is
// given that rank. As a band (drawSketchBand) with `band`; otherwise, with
// `keepsUsedBounds`, the used bounds are kept as drawSketchStretch does.
void drawSketchRuns(DrawContext* context, const Rect16& rect, const std::vector<DrawStretch>& runs,
                    const std::function<void(std::int32_t)>& reached, bool band,
                    bool keepsUsedBounds);

// A screen pass in bands (draw/band_render.h). Before the bands, on the
// user-interface thread: the labels are measured and the used bounds kept,
// as a whole screen pass over `rect` does. Then each band draws the ranks of
// `stretch` on a thread of its own: it changes nothing in the model (the
// pass's clip is the thread's) and draws no trace, so that preparing is
// false, and the pass is to be drawn whole, while a moving object leaves a
// trace.
bool prepareSketchBands(const Rect16& rect);
void drawSketchBand(DrawContext* context, const Rect16& rect, const DrawStretch& stretch);
// The rectangle, grown by the box margin, that the pass on this thread
// draws; empty outside a pass.
Rect16 drawPassClip(const Sketch* sketch);
void drawSketchScreen(const Rect16& rect, DrawContext* context);
void drawSketchPrint(void* extra, DrawContext* context, const Rect16& rect);
void drawSelectionExport(DrawContext* context);

// The selection marks of the layer's selected, defined objects that meet the
// rectangle.
void drawLayerSelectionMarks(int layer, DrawContext* context, const Rect16& rect);

// Draws a moving traced object into the port's trace layer and adds its box
// to the trace bounds.
void drawTracedGObj(GObj* obj, DrawContext* context, int layer);
void eraseSketchTraces(Sketch* sketch);

}  // namespace trellion
