// Solid fills, rasterised band by band in a scratch tile and blended onto
// the target image.
//
// The painting library hands every translucent span batch of more than a few
// dozen spans to its worker threads and waits for them, which for the many
// interiors of a sketch costs far more than the fills themselves. Copied
// (not blended) into a clear tile, each pixel of the shape holds exactly the
// colour times coverage that the direct fill would blend; laid over the
// target by hand with the arithmetic of the library's one-to-one image
// blending (draw/port/anti_aliased/premultiplied_blend.h), skipping clear pixels and
// clearing the tile in the same sweep, the pixels are those of the direct
// fill. Under a FillTileMask the tile is laid tile by tile. The rasteriser
// works over the whole image it paints whatever the clip, so the short tile
// also spares it the rows a small redraw does not show: opaque fills are
// taken too where the clip shows less than half of the shape's box.
#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <cstdint>
#include <vector>

#include "draw/port/row_runs.h"

namespace trellion {

// While one lives, translucent fills through a tile on this thread lay their
// pixels only in the tiles `marks` flags (one byte a tile of `tileSize`
// device pixels, `columns` tiles a row) and skip the rows of tiles it flags
// none of: the caller puts back the pixels of the other tiles itself.
class FillTileMask {
  public:
    FillTileMask(const std::vector<std::uint8_t>& marks, int columns, int tileSize);
    // Fills blended by hand only within `runs` (the tile leaves fills under
    // such a mask to the painter): the caller puts back the other pixels.
    explicit FillTileMask(const RowRuns& runs);
    ~FillTileMask();
    FillTileMask(const FillTileMask&) = delete;
    FillTileMask& operator=(const FillTileMask&) = delete;

    // The innermost mask living on this thread, or null.
    static const FillTileMask* active();
    bool marked(int column, int row) const;
    // Whether a tile of the device pixels `area` is flagged.
    bool meets(const QRect& area) const;
    int tileSize() const { return tileSize_; }
    // The runs of pixels it lets through, or null for a mask of tiles.
    const RowRuns* runs() const { return runs_; }

  private:
    const std::vector<std::uint8_t>& marks_;
    const RowRuns* runs_ = nullptr;
    int columns_;
    int tileSize_;
    const FillTileMask* previous_;
};

class TranslucentFillTile {
  public:
    // Fills `path` with `brush` through `target` in its present state, whose
    // clip is `deviceClip` (in device pixels; null when it has none). False,
    // having drawn nothing, when the fill is not one the tile takes: the
    // caller then fills directly.
    bool fill(QPainter& target, const QPainterPath& path, const QBrush& brush,
              const QRect* deviceClip);

  private:
    bool reserve(int width);

    // A band of rows as wide as the widest fill drawn, clear between fills.
    QImage image_;
    uchar* tileBits_ = nullptr;
    QPainter painter_;
};

}  // namespace trellion
