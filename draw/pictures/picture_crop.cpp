#include "draw/pictures/picture_crop.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "draw/pictures/images/image_table.h"

namespace trellion {

bool pictureQuadBounds(const ImageRecord& source, int count, const PointD* points,
                       ImageRecord* destination, QPoint* origin) {
    if (count <= 0 || points == nullptr || destination == nullptr || source.memoryImage == nullptr) {
        return false;
    }
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    QPolygonF polygon;
    for (int i = 0; i < count; ++i) {
        const PointD p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return false;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        polygon << QPointF(p.x, p.y);
    }
    // Held to the source image in doubles, so that far points cannot
    // overflow an integer.
    const auto left = static_cast<int>(std::max(0.0, std::floor(minX)));
    const auto top = static_cast<int>(std::max(0.0, std::floor(minY)));
    const MemoryImage& from = *source.memoryImage;
    const auto right = static_cast<int>(std::min<double>(from.width(), std::ceil(maxX)));
    const auto bottom = static_cast<int>(std::min<double>(from.height(), std::ceil(maxY)));
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0) {
        return false;
    }
    MemoryImage* to = destination->memoryImage.get();
    if (to == nullptr || to->width() != width || to->height() != height) {
        destination->memoryImage = newMemoryImage(width, height);
        to = destination->memoryImage.get();
        if (to == nullptr) {
            return false;
        }
    }
    to->bitmap().fill(Qt::transparent);
    {
        // The source's bitmap lies one pixel up and left of its image, and
        // the destination's image one pixel down and right of its bitmap.
        QPainter painter(&to->bitmap());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(1 - left, 1 - top);
        QPainterPath clip;
        clip.addPolygon(polygon);
        clip.closeSubpath();
        painter.setClipPath(clip);
        painter.drawImage(QPointF(-1, -1), from.bitmap());
    }
    padMemoryImageBorder(*to);
    destination->width = static_cast<std::uint32_t>(width);
    destination->height = static_cast<std::uint32_t>(height);
    // Its pixels changed: the bytes it was decoded from no longer hold them.
    to->dropEncoded();
    *origin = QPoint(left, top);
    return true;
}

}  // namespace trellion
