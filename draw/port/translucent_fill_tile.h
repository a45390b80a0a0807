// Translucent solid fills, rasterised band by band in a scratch tile and
// blended onto the target image.
//
// The painting library hands every translucent span batch of more than a few
// dozen spans to its worker threads and waits for them, which for the many
// interiors of a sketch costs far more than the fills themselves. Copied
// (not blended) into a clear tile, each pixel of the shape holds exactly the
// colour times coverage that the direct fill would blend; the library's
// one-to-one image blending, which stays on the calling thread, then puts it
// over the target with the same arithmetic, so the pixels are those of the
// direct fill. The rasteriser works over the whole image it paints whatever
// the clip, so the short tile also spares it the rows a small redraw does
// not show.
#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>

namespace trellion {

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
    QPainter painter_;
};

}  // namespace trellion
