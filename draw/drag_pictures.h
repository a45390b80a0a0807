// What a view keeps of the objects that stand still while a drag goes on.
//
// A drag tick changes only the stretch of the drawing order between the first
// and the last thing it moves (model/update/draw_order.h). The view keeps a
// picture of everything drawn before that stretch, and of everything drawn
// after it what that part does to each pixel: whether it leaves the pixel as
// it was, covers it with a colour whatever lay under it, or blends with what
// lies under it. Only the stretch itself and, in the blended pixels, the part
// after it are drawn again, so a tick's pixels are those of a whole pass.
//
// Between ticks only the tiles whose pixels may change are drawn again: the
// tiles that the changing objects' outlines touched before or after the step,
// and those that came inside or went out of their fills
// (draw/tile_coverage.h). Each run of such tiles is drawn on its own, cut to
// its pixels, by only the objects that reach it.
//
// Whether a part leaves, covers or blends a pixel is read from two renders of
// it, over black and over white: every drawing operation moves a pixel
// towards its colour by a weight that does not depend on what lay under it,
// so equal results mean a cover, and black and white kept mean no change.
//
// The pictures are dropped and made again whenever what they show may have
// changed: another stretch or structure, a change of a still object (every
// invalidation but those of the moving objects counts), the selection, the
// port's colours, a scroll of the view's origin or a new size of its image.
// Memory: the pictures below, above and shown at 4 bytes a pixel and one
// byte a pixel of kinds, 13 bytes a pixel of the view's image (27 MB for
// 1920 x 1080); a redraw borrows a scratch as large as its blended part.
#pragma once

#include <QImage>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/rect16.h"
#include "draw/tile_coverage.h"
#include "model/update/draw_order.h"

namespace trellion {

struct DrawContext;
struct Sketch;

class DragPictures {
  public:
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
    bool kept() const { return key_.sketch != nullptr; }
    // Whole passes and ticks drawn from the pictures are drawn in up to
    // `bands` bands on the worker pool (draw/band_render.h); 1, as at first,
    // draws them in one.
    void setBands(int bands) { bands_ = bands; }
    std::size_t bytes() const;
    // Ticks are drawn tile by tile only while that costs less than one pass:
    // few runs of tiles, and at most half of the rectangle. With `always`
    // they are whenever they can be, however little that saves.
    void setTilesAlways(bool always) { tilesAlways_ = always; }
    // The tiles the last redraw drew, or -1 when it drew its rectangle whole.
    int tilesDrawn() const { return tilesDrawn_; }

  private:
    struct Key {
        const Sketch* sketch = nullptr;
        std::int32_t structure = 0;
        std::int32_t selection = 0;
        std::uint32_t stillChanges = 0;
        DrawStretch moving;
        std::int32_t count = 0;
        QSize size;
        QPoint origin;
        std::array<std::uint32_t, 6> colors{};
        bool operator==(const Key& other) const;
    };

    void make(const Key& key, DrawContext* context, const DragDrawOrder& order);
    // What a part is drawn over: the view's background as a pass fills it,
    // opaque black or white, or what the image already holds.
    enum class PartBase { kViewBackground, kBlack, kWhite, kKept };
    // Renders the ranks of `stretch` into `image`, whose top-left pixel shows
    // the logical point `origin`, within its device pixels `drawn`, on a copy
    // of the context's port; as a band does (prepared, changing nothing in
    // the model) with `asBand`.
    void renderPart(QImage& image, QPoint origin, const QRect& drawn, const DrawStretch& stretch,
                    DrawContext* context, PartBase base, bool asBand);
    // Paints with `draw`, given the pass's rectangle, on `device` of `size`
    // pixels, whose top-left pixel shows `origin`, within `drawn`.
    void paintPart(QPaintDevice* device, QSize size, QPoint origin, const QRect& drawn,
                   DrawContext* context, PartBase base,
                   const std::function<void(DrawContext*, const Rect16&)>& draw);
    // The tiles the changing objects touch as they are now.
    TileMarks markChanging(DrawContext* context);
    // After a tick drawn whole over `area`: what it shows and what the
    // changing objects touch, for the ticks after it.
    void keepShown(const QImage& image, const QRect& area, bool fresh, DrawContext* context);
    // A tick drawn tile by tile in `area`; false, having drawn nothing, when
    // the tick must be drawn whole.
    bool drawTiles(QImage& image, const Rect16& rect, const QRect& area, QPoint origin,
                   DrawContext* context);
    // The part after the moving stretch over the moving one in `area`
    // (device pixels of `image`): the pixels it covers from its picture, the
    // ones it blends drawn over what `image` holds.
    void drawAbove(QImage& image, const QRect& area, QPoint origin, DrawContext* context);
    void drawAboveOver(QImage& image, const QRect& area, QPoint origin, DrawContext* context);

    Key key_;
    int bands_ = 1;
    DrawStretch below_;
    DrawStretch above_;
    QImage belowPicture_;
    // The part above over black; a pixel's kind says what to do with it.
    QImage abovePicture_;
    std::vector<std::uint8_t> aboveKinds_;
    std::unique_ptr<TileCoverageDevice> coverage_;
    // What the changing objects touched in the last tick drawn.
    TileMarks drawnMarks_;
    // The sketch as the view's image shows it since the last tick, without
    // overlays: a render pass clears its rectangle before the sketch is drawn.
    QImage shownPicture_;
    bool shownKept_ = false;
    // Whether drawnMarks_ already shows the changing objects as they are now.
    bool marksCurrent_ = false;
    bool tilesDontPay_ = false;
    bool tilesAlways_ = false;
    int tilesDrawn_ = -1;
};

}  // namespace trellion
