// The drawing pass over a sketch: layers 1 to 11, each layer's ring from its
// entry, every defined and shown object that meets the rectangle drawn by
// its kind, with selection marks, labels, traces and highlighted objects
// placed by each layer's rules. The screen pass also gathers the used bounds.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/rect16.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/update/draw_order.h"

namespace trellion {

struct BandRowIndex;
struct DrawContext;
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
// Where the members of runs of the drawing order lie in the layer rings,
// and what the members outside them add to the used bounds, layer by layer:
// a pass over the runs visits only their members in the layers whose start
// and end steps lie outside them. It holds while the sketch's structure and
// the objects outside the runs stay as they were when it was made.
struct DrawRunIndex {
    struct Layer {
        std::int32_t ringSize = 0;
        std::vector<std::pair<std::int32_t, GObj*>> moving;  // rank, member
        // Per member of `moving`, whether it moved or was held back.
        std::vector<std::uint8_t> changing;
        Rect16 stillUsed = kEmptyRect16;
        bool skippable = true;
    };
    std::vector<DrawStretch> runs;
    std::array<Layer, kLayerCount> layers;
};
std::shared_ptr<const DrawRunIndex> indexDrawRuns(const std::vector<DrawStretch>& runs);
// Whether the members of the runs move or are held back as when the index
// was made: with the sketch's structure, selection, still objects, traces
// and motion states (Sketch::motionCounter) as they were, the drawing order's
// runs are those the index was made for.
bool drawRunMembersUnchanged(const DrawRunIndex& index);

// A screen pass drawing only the ranks of `runs` (in order, apart from each
// other). As the walk passes the end of each run, before anything after it
// would be drawn, `reached` is given the rank after it. As a band
// (drawSketchBand) with `band`; otherwise, with `keepsUsedBounds`, the used
// bounds are kept as drawSketchStretch does. With `index`, made for the same
// runs, only what the runs draw is visited.
void drawSketchRuns(DrawContext* context, const Rect16& rect, const std::vector<DrawStretch>& runs,
                    const std::function<void(std::int32_t)>& reached, bool band,
                    bool keepsUsedBounds, const DrawRunIndex* index = nullptr);

// A screen pass in bands (draw/render/band_render.h). Before the bands, on the
// user-interface thread: the labels are measured and the used bounds kept,
// as a whole screen pass over `rect` does. Then each band draws the ranks of
// `stretch` on a thread of its own: it changes nothing in the model (the
// pass's clip is the thread's) and draws no trace, so that preparing is
// false, and the pass is to be drawn whole, while a moving object leaves a
// trace.
bool prepareSketchBands(const Rect16& rect);
void drawSketchBand(DrawContext* context, const Rect16& rect, const DrawStretch& stretch);
// As prepareSketchBands, for a whole pass in bands: the rows every object
// draws in (band_rows.h), kept with the sketch for later passes; null when
// the pass is to be drawn whole. Each band then draws the whole order with
// drawSketchBandRows, visiting only the objects that meet its rectangle.
std::shared_ptr<const BandRowIndex> prepareSketchBandRows(const Rect16& rect);
void drawSketchBandRows(DrawContext* context, const Rect16& rect, const BandRowIndex& index);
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
