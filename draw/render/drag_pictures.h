// What a view keeps of the objects that stand still while a drag goes on.
//
// The drawing order (model/update/draw_order.h) splits into runs that stand
// still and runs that move, alternately: S0, M1, S1, ..., Mk, Sk. At the
// drag's first tick each still run is drawn once into a picture of its own:
// S0 over the view's background, the others over nothing (premultiplied, so
// that what they leave stays clear). A tick then copies S0, draws M1's
// objects, lays S1 over them, and so on, inside its rectangle only: its cost
// follows the moving objects and the rectangle, not the sketch's size. Laying
// a picture over what lies under it gives the pixels of drawing its objects
// there, but for rounding (a unit or so a channel).
//
// Between ticks only the tiles whose pixels may change are drawn again: the
// tiles that the changing objects' outlines touched before or after the step,
// and those that came inside or went out of their fills
// (draw/render/tile_coverage.h). Each run of such tiles is drawn on its own, cut to
// its pixels, by only the objects that reach it. Asked to (setMaskedAlways),
// a tick is instead one pass whose translucent fills and pictures are laid
// only in those tiles, the others put back as the view showed them.
//
// Asked to (setSpanTicks), a tick instead redraws runs of pixels: what the
// changing objects draw is recorded row by row (draw/render/row_coverage.h),
// and only where an operation differs from the last tick's (near its
// outlines, or inside one of its two fills but not the other) is the base
// copied and the fills and pictures laid again; what the painter draws
// beyond the runs, and everything between them, is put back as shown.
//
// On the worker pool, each worker makes every picture of its band of rows
// in turn. Each after the base keeps only the segments of its rows, a tile
// wide, that hold anything, stored a band of rows at a time: laying it reads
// only those. They are drawn one after another into one clear image, which
// each leaves clear again once its segments are kept. A making again draws
// over the storage of the last (the base over the base, the others in the
// picture of what the view shows, which the next tick draws over whole):
// fresh images of the view's size cost more in page faults than drawing.
//
// A still object whose highlight alone came or went (a target a dragged
// point would merge onto) is not made again with the pictures: while the
// highlights differ from those the pictures were made with, each tick draws
// those objects' boxes by a whole pass over them, if they are small enough.
//
// The pictures are dropped and made again whenever what they show may have
// changed: other moving runs or structure, a change of a still object (every
// invalidation but those of the moving objects counts), the selection, the
// port's colours, a scroll of the view's origin or a new size of its image.
// A drag that leaves a trace draws the whole order each tick. When most of
// the shown objects move (a triangle's vertex that the whole figure hangs
// on), no pictures are kept: each tick is a whole pass in bands, while the
// same objects move. Short still
// runs are drawn each tick with the moving ones, and so are the shortest
// others past kMostStillPictures pictures. The base is 4 bytes a pixel of
// the view's image (8.3 MB for 1920 x 1080), the others 4 bytes a pixel of
// their held segments. The picture of what the view shows, for ticks drawn
// tile by tile, is of the view's size too; once a tick is drawn whole
// instead, it gives way to the pictures laid over each other, kept only in
// the segments where a picture after the base holds anything, which such a
// tick copies where the runs draw nothing.
#pragma once

#include <QImage>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/rect16.h"
#include "draw/render/held_segments.h"
#include "draw/render/row_coverage.h"
#include "draw/render/tile_coverage.h"
#include "draw/spans/span_pages.h"
#include "model/update/draw_order.h"

namespace trellion {

struct DrawContext;
struct DrawRunIndex;
struct GObj;
struct Sketch;

class DragPictures {
  public:
    static constexpr int kMostStillPictures = 12;
    static constexpr int kShortStillRun = 16;

    DragPictures();
    ~DragPictures();
    DragPictures(const DragPictures&) = delete;
    DragPictures& operator=(const DragPictures&) = delete;

    // Draws the screen pass of the current sketch over `rect`, as
    // drawSketchScreen does and with its pixels, inside a render pass begun
    // on the same rectangle on the view's off-screen image. While nothing
    // moves, or the pass cannot be drawn from pictures (printing, a clip
    // wider than the rectangle), it draws the whole pass and keeps nothing.
    void drawSketchScreen(const Rect16& rect, DrawContext* context);
    void drop();
    // The pages the fills of its passes kept their spans in are kept from
    // pass to pass and from drag to drag, pictures made or dropped: mapped
    // afresh, a first tick at scale 2 took a page fault for every 4 KB of
    // them (some 17,000), slower than drawing. Its owner lets them go at
    // rest, when they would only stay resident.
    void letSpanPagesGo();
    bool kept() const { return key_.sketch != nullptr; }
    // Whole passes and ticks drawn from the pictures are drawn in up to
    // `bands` bands on the worker pool (draw/render/band_render.h); 1, as at first,
    // draws them in one.
    void setBands(int bands) { bands_ = bands; }
    std::size_t bytes() const;
    // Ticks are drawn tile by tile only while that costs less than one pass:
    // few runs of tiles, and at most half of the rectangle. With `always`
    // they are whenever they can be, however little that saves.
    void setTilesAlways(bool always) { tilesAlways_ = always; }
    // Ticks drawn tile by tile are drawn in one pass that lays fills and
    // pictures only in the tiles that change, whatever the runs of tiles and
    // however much of the view they cover.
    void setMaskedAlways(bool always) { maskedAlways_ = always; }
    // Still runs of at most `ranks` ranks are drawn with the moving ones each
    // tick rather than kept as pictures (at first kShortStillRun); with 0
    // every still run is kept, up to kMostStillPictures.
    void setShortStillRun(int ranks) { shortStillRun_ = ranks; }
    // When at least `share` of the shown objects move (at first
    // kWholeTicksShare), no pictures are kept: each tick is a whole pass in
    // bands. The runs drawn each tick, joined over the short still stretches
    // between the moving objects, then hold nearly everything, and drawing
    // them over pictures cost more than a whole pass: the pictures' making,
    // marking, copying and laying are saved. Above 1, pictures are always
    // kept.
    static constexpr double kWholeTicksShare = 0.5;
    void setWholeTicksFrom(double share) { wholeTicksShare_ = share; }
    // Whether the ticks are drawn as whole passes, with no pictures kept.
    bool wholeTicks() const { return wholeTicks_; }
    // Ticks redraw only the runs of pixels that may change, read from what
    // the changing objects draw: the base copied and the fills and pictures
    // laid only there. Off at first: each fill is still blended over every
    // changed pixel it covers, which on the measured drags cost more than
    // the tiles or whole ticks they replace.
    void setSpanTicks(bool on) { spanTicks_ = on; }
    // On a view's image of at least `bytes`, the fills a tick draws by spans
    // are blended row by row at the end of each run, rather than fill by
    // fill (at first from kRowByRowFillBytes: larger than the processor's
    // cache).
    static constexpr qsizetype kRowByRowFillBytes = 16 << 20;
    void setFillsRowByRowFrom(qsizetype bytes) { rowByRowFillBytes_ = bytes; }
    // The tiles the last redraw drew, or -1 when it drew its rectangle whole;
    // a tick drawn run by run counts its pixels in tiles' worth, at least 0.
    int tilesDrawn() const { return tilesDrawn_; }
    // How many times the pictures were made, over the drags so far.
    int timesMade() const { return timesMade_; }

  private:
    struct Key {
        const Sketch* sketch = nullptr;
        std::int32_t structure = 0;
        std::int32_t selection = 0;
        std::uint32_t stillChanges = 0;
        std::vector<DrawStretch> moving;
        std::int32_t count = 0;
        QSize size;
        QPoint origin;
        std::array<std::uint32_t, 6> colors{};
        std::uint32_t motions = 0;
        bool traces = false;
        bool operator==(const Key& other) const;
        // The same but for the runs, which follow from the rest while the
        // runs' members move as they did.
        bool sameBut(const Key& other) const;
    };

    // One still run's picture, and which of its tiles, and of the tile-wide
    // segments of its rows, hold anything. The base is an image of the
    // view's size; the others keep only the segments that hold anything
    // (`segments` marks them while the picture is made).
    struct StillPicture {
        DrawStretch ranks;
        QImage image;
        HeldSegments held;
        std::vector<std::uint8_t> tiles;
        std::vector<std::uint8_t> segments;
        int tilesWide = 0;
        QRect bounds;
    };
    // Lays the still pictures after the base over what a tick draws, as the
    // walk reaches each: in order, once.
    class Layering;

    // The ranks drawn each tick: the moving runs, joined over short still
    // stretches and past the most pictures kept.
    std::vector<DrawStretch> runsDrawnEachTick(const DragDrawRuns& order) const;
    // Whether few enough of the shown objects move for pictures of the
    // others to pay.
    bool picturesPay() const;
    void make(const Key& key, DrawContext* context, const DragDrawRuns& order);
    // The still pictures laid over each other, for ticks drawn whole.
    void flatten();
    // Marks the segments and tiles of rows `top` to `bottom` - 1 of the
    // still's picture, drawn in `image`, that hold anything, and returns the
    // rectangle of segments that do.
    static QRect markStill(StillPicture& still, const QImage& image, int top, int bottom);
    // What a part is drawn over: the view's background as a pass fills it,
    // or what the image already holds.
    enum class PartBase { kViewBackground, kKept };
    // Renders the ranks of `stretch` into `image`, whose top-left pixel shows
    // the logical point `origin`, within its device pixels `drawn`, on a copy
    // of the context's port.
    void renderPart(QImage& image, QPoint origin, const QRect& drawn, const DrawStretch& stretch,
                    DrawContext* context, PartBase base);
    // Paints with `draw`, given the pass's rectangle, on `device` of `size`
    // pixels, whose top-left pixel shows `origin`, within `drawn`.
    void paintPart(QPaintDevice* device, QSize size, QPoint origin, const QRect& drawn,
                   DrawContext* context, PartBase base,
                   const std::function<void(DrawContext*, const Rect16&)>& draw);
    // Draws the tick within `part` (device pixels of `image`) on a port of
    // its own, as a band does.
    void drawPart(QImage& image, const QRect& part, QPoint origin, DrawContext* context);
    // The tiles the changing objects touch as they are now.
    TileMarks markChanging(DrawContext* context);
    // What the changing objects draw as they are now, row by row.
    RowCoverage recordChanging(DrawContext* context);
    // A tick that redraws only the runs of pixels that may change within
    // `area`; false, having drawn nothing, when it must be drawn otherwise.
    bool drawSpans(QImage& image, const Rect16& rect, const QRect& area, QPoint origin,
                   DrawContext* context);
    // The tiles of `area` that what the runs draw may touch, one byte a tile.
    std::vector<std::uint8_t> markRuns(DrawContext* context, const QRect& area);
    // The base a tick draws on in `area`: the first still picture in the
    // tiles of `touched` (all when null), all still pictures laid over each
    // other in the others, where the runs draw nothing.
    void copyBase(QImage& image, const QRect& area, const std::vector<std::uint8_t>* touched) const;
    // Whether ticks drawn tile by tile may cost less than whole ones over
    // `area`, from the tiles the changing objects' outlines cross now.
    static bool tilesMayPay(const TileMarks& marks, const QRect& area);
    // The picture of what the view shows is no longer kept.
    void letShownGo();
    // After a tick drawn whole over `area`: what it shows and what the
    // changing objects touch, for the ticks after it.
    void keepShown(const QImage& image, const QRect& area, bool fresh, DrawContext* context);
    // A tick drawn tile by tile in `area`; false, having drawn nothing, when
    // the tick must be drawn whole.
    bool drawTiles(QImage& image, const Rect16& rect, const QRect& area, QPoint origin,
                   DrawContext* context);
    // A tick drawn in one pass over `area` whose fills and pictures are laid
    // only in the tiles `changed` flags; the others are put back as shown.
    void drawMasked(QImage& image, const QRect& area, QPoint origin, DrawContext* context,
                    const std::vector<std::uint8_t>& changed);
    // The objects whose highlight differs from the making's; walks the
    // sketch only after a highlight came or went.
    std::vector<const GObj*> highlightsSinceMade(const Sketch* sketch);
    // The highlights as the pictures are made.
    void noteHighlightsMade(const Sketch* sketch);
    // The device pixels of `objects`' boxes, or nothing when they cover more
    // than a quarter of the view's image: the pictures are made again then.
    std::optional<QRect> mendArea(const std::vector<const GObj*>& objects, QPoint origin,
                                  double scale) const;
    // Draws `part` of the view's image by a whole pass, over the background.
    void mend(QImage& image, const QRect& part, QPoint origin, DrawContext* context);

    Key key_;
    int bands_ = 1;
    // The runs drawn each tick, and the pictures of what lies before, between
    // and after them: stills_[0] is the base, drawn over the background.
    std::vector<DrawStretch> runs_;
    std::shared_ptr<const DrawRunIndex> index_;
    std::vector<StillPicture> stills_;
    // All still pictures laid over each other, in the segments where a
    // picture after the base holds anything (elsewhere they are the base).
    HeldSegments flat_;
    std::unique_ptr<TileCoverageDevice> coverage_;
    // What the changing objects touched in the last tick drawn.
    TileMarks drawnMarks_;
    std::unique_ptr<RowCoverageDevice> rowDevice_;
    RowCoverage drawnCoverage_;
    RowRunsBuilder changedBuilder_;
    RowRuns changed_;
    bool spanTicks_ = false;
    qsizetype rowByRowFillBytes_ = kRowByRowFillBytes;
    // From the first pass drawn till letSpanPagesGo, the pages of the spans
    // the passes' fills wait in are kept for the next pass.
    std::optional<SpanPagesKept> spanPagesKept_;
    // The sketch as the view's image shows it since the last tick, without
    // overlays: a render pass clears its rectangle before the sketch is drawn.
    QImage shownPicture_;
    bool shownKept_ = false;
    // Whether drawnMarks_ already shows the changing objects as they are now.
    bool marksCurrent_ = false;
    bool tilesDontPay_ = false;
    bool tilesAlways_ = false;
    bool maskedAlways_ = false;
    int shortStillRun_ = kShortStillRun;
    double wholeTicksShare_ = kWholeTicksShare;
    bool wholeTicks_ = false;
    int tilesDrawn_ = -1;
    int timesMade_ = 0;
    // The highlighted objects when the pictures were made, and now as last
    // walked (at Sketch::highlightCounter `litCounter_`), sorted.
    std::vector<const GObj*> madeLit_;
    std::vector<const GObj*> lit_;
    std::uint32_t litCounter_ = 0;
};

}  // namespace trellion
