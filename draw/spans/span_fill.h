// Solid fills rasterised into coverage spans and blended straight onto a
// premultiplied image.
//
// The painting library rasterises a translucent fill and hands its spans to
// worker threads, or, through a scratch tile (draw/port/anti_aliased/translucent_fill_tile.h),
// blends the tile over the image in a second sweep. Here the spans of the
// system font library's smooth rasteriser are blended as they come, with the
// painting library's arithmetic and rounding for a solid colour over
// premultiplied pixels, so a pixel is within a unit or two a channel of the
// painter's own fill, and only the rows and columns of the clip are touched.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QTransform>
#include <cstdint>
#include <memory>

namespace trellion {

class FillTileMask;

// A pass's fills wait as spans only on an image of at least so many bytes,
// larger than the processor's cache, where fill after fill would each stream
// its rows from memory (a view at scale 2). On a smaller one (a view at 1x)
// the rows stay in the cache anyway, and keeping and sorting the spans cost
// more than it saved: a whole view 1.1 times as long, on one core.
inline constexpr qsizetype kDeferredFillBytes = qsizetype{16} << 20;

class SpanFill {
  public:
    SpanFill();
    ~SpanFill();
    SpanFill(const SpanFill&) = delete;
    SpanFill& operator=(const SpanFill&) = delete;

    // Fills `path`, mapped by `transform` to the image's pixels, with the
    // premultiplied colour `color` over `image` (premultiplied ARGB), only
    // within `clip`, and under `mask` only in its marked tiles. False, having
    // drawn nothing, for a shape the rasteriser does not take (too many
    // points, coordinates too far out): the caller then fills it otherwise.
    bool fill(QImage& image, const QPainterPath& path, const QTransform& transform,
              std::uint32_t color, const QRect& clip, const FillTileMask* mask = nullptr);

    // While deferring, fills keep their spans and blend them at the next
    // flush, row by row: a row stays in the processor's cache while every
    // fill over it is blended, where fill after fill would each stream the
    // whole image. The pixels are the same: each is blended by the same
    // fills in the same order. Whatever else draws on the image flushes
    // first; so many spans that their store would outgrow the cache's use
    // (half a million, 8 MB) flush on their own. Turning it off flushes.
    void setDeferring(bool on);
    void flush();
    // The spans waiting for a flush.
    struct Deferred;

  private:
    std::unique_ptr<Deferred> deferred_;
    bool deferring_ = false;

    // `path` mapped by `transform` into outline_; false when the rasteriser
    // cannot take it.
    bool makeOutline(const QPainterPath& path, const QTransform& transform);

    // The outline's points, tags and contour ends, kept between fills.
    struct Outline;
    std::unique_ptr<Outline> outline_;
};

// `color` (premultiplied) times `coverage` over `count` premultiplied pixels
// from `target`, rounded as the painting library rounds a solid span.
void blendSolidSpan(std::uint32_t* target, int count, std::uint32_t color, int coverage);

}  // namespace trellion
