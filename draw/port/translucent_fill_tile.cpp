#include "draw/port/translucent_fill_tile.h"

#include <algorithm>

namespace trellion {

namespace {

// The rows of the tile, and so of the bands a tall shape is drawn in.
constexpr int kBandRows = 64;

// Solid translucent colours blended over a premultiplied image: the fills
// the library would hand off, and whose arithmetic the tile reproduces.
bool takesFillOf(const QPainter& target, const QBrush& brush) {
    const int alpha = brush.color().alpha();
    const QPaintDevice* device = target.device();
    return brush.style() == Qt::SolidPattern && alpha > 0 && alpha < 255 &&
           target.compositionMode() == QPainter::CompositionMode_SourceOver &&
           target.opacity() == 1.0 && !target.viewTransformEnabled() &&
           target.transform().type() <= QTransform::TxShear && device != nullptr &&
           device->devType() == QInternal::Image &&
           static_cast<const QImage*>(device)->format() == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

bool TranslucentFillTile::reserve(int width) {
    if (image_.width() >= width) {
        return true;
    }
    if (painter_.isActive()) {
        painter_.end();
    }
    image_ = QImage(width, kBandRows, QImage::Format_ARGB32_Premultiplied);
    if (image_.isNull()) {
        return false;
    }
    image_.fill(Qt::transparent);
    if (!painter_.begin(&image_)) {
        image_ = QImage();
        return false;
    }
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    return true;
}

bool TranslucentFillTile::fill(QPainter& target, const QPainterPath& path, const QBrush& brush,
                               const QRect* deviceClip) {
    if (!takesFillOf(target, brush)) {
        return false;
    }
    const QTransform transform = target.transform();
    // Whole pixels around everything the shape can touch, anti-aliased edges
    // included, that the target shows; cut to the image before it is made
    // whole, as a shape can reach far beyond the range of whole pixels.
    QRect drawn = (transform.mapRect(path.controlPointRect()).adjusted(-1, -1, 1, 1) &
                   QRectF(0, 0, target.device()->width(), target.device()->height()))
                      .toAlignedRect();
    if (deviceClip != nullptr) {
        drawn &= *deviceClip;
    }
    if (drawn.isEmpty()) {
        return true;
    }
    if (!reserve(drawn.width())) {
        return false;
    }
    painter_.setRenderHint(QPainter::Antialiasing, target.testRenderHint(QPainter::Antialiasing));
    // One pixel to one pixel; with smoothing on, the library would blend
    // through its general path, which it hands to its worker threads again.
    const bool smooth = target.testRenderHint(QPainter::SmoothPixmapTransform);
    target.setTransform(QTransform());
    target.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Band by band: the rasteriser works only within the image it paints, so
    // a shape much larger than what is drawn costs no more than its band.
    for (int top = drawn.top(); top <= drawn.bottom(); top += kBandRows) {
        const QRect band(0, 0, drawn.width(), std::min(kBandRows, drawn.bottom() + 1 - top));
        painter_.resetTransform();
        painter_.setClipRect(band);
        // Moved by whole pixels, the shape's coverage of each pixel is unchanged.
        painter_.setTransform(transform * QTransform::fromTranslate(-drawn.left(), -top));
        painter_.fillPath(path, brush);
        target.drawImage(QPoint(drawn.left(), top), image_, band);
        painter_.resetTransform();
        painter_.fillRect(band, Qt::transparent);
    }
    target.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    target.setTransform(transform);
    return true;
}

}  // namespace trellion
