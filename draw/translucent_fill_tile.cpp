#include "draw/translucent_fill_tile.h"

#include <algorithm>
#include <cstring>

namespace trellion {

namespace {

// Solid translucent colours blended over a premultiplied image: the fills
// the library would hand off, and whose arithmetic the tile reproduces.
bool takesFillOf(const QPainter& target, const QBrush& brush) {
    const int alpha = brush.color().alpha();
    const QPaintDevice* device = target.device();
    return brush.style() == Qt::SolidPattern && alpha > 0 && alpha < 255 &&
           target.compositionMode() == QPainter::CompositionMode_SourceOver &&
           target.opacity() == 1.0 && target.transform().type() <= QTransform::TxShear &&
           device != nullptr && device->devType() == QInternal::Image &&
           static_cast<const QImage*>(device)->format() == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

TranslucentFillTile::~TranslucentFillTile() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

bool TranslucentFillTile::reserve(QSize size) {
    if (image_.width() >= size.width() && image_.height() >= size.height()) {
        return true;
    }
    if (painter_.isActive()) {
        painter_.end();
    }
    image_ = QImage(size.expandedTo(image_.size()), QImage::Format_ARGB32_Premultiplied);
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
    // included, that the target shows.
    QRect drawn =
        transform.mapRect(path.controlPointRect()).toAlignedRect().adjusted(-1, -1, 1, 1) &
        QRect(0, 0, target.device()->width(), target.device()->height());
    if (deviceClip != nullptr) {
        drawn &= *deviceClip;
    }
    if (drawn.isEmpty()) {
        return true;
    }
    if (!reserve(drawn.size())) {
        return false;
    }
    // Moved by whole pixels, the shape's coverage of each pixel is unchanged.
    const QRect tileRect(QPoint(0, 0), drawn.size());
    painter_.resetTransform();
    painter_.setClipRect(tileRect);
    painter_.setTransform(transform * QTransform::fromTranslate(-drawn.left(), -drawn.top()));
    painter_.setRenderHint(QPainter::Antialiasing, target.testRenderHint(QPainter::Antialiasing));
    painter_.fillPath(path, brush);

    // One pixel to one pixel; with smoothing on, the library would blend
    // through its general path, which it hands to its worker threads again.
    const bool smooth = target.testRenderHint(QPainter::SmoothPixmapTransform);
    target.setTransform(QTransform());
    target.setRenderHint(QPainter::SmoothPixmapTransform, false);
    target.drawImage(drawn.topLeft(), image_, tileRect);
    target.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    target.setTransform(transform);

    const std::size_t rowBytes = static_cast<std::size_t>(drawn.width()) * 4;
    for (int y = 0; y < drawn.height(); ++y) {
        std::memset(image_.scanLine(y), 0, rowBytes);
    }
    return true;
}

}  // namespace trellion
