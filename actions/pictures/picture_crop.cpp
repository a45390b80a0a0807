/*
 * Cuts a polygon out of an image-table entry, or copies an entry whole, and stores the result as a
 * unique entry. The crop is the polygon's box, widened to whole pixels and limited to the source,
 * with the pixels outside the polygon left transparent. The caller's index and origin change only
 * after the new entry is stored.
 */
#include "actions/pictures/picture_crop.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <new>

#include "draw/image_table.h"

namespace trellion {

namespace {

// The table takes the record; a unique entry is never shared, so its pixels
// may follow the polygon without touching other pictures.
int addUnique(QImage image) {
    auto* record = new (std::nothrow) ImageRecord;
    if (record == nullptr) {
        return 0;
    }
    record->width = static_cast<std::uint32_t>(image.width());
    record->height = static_cast<std::uint32_t>(image.height());
    record->image = std::move(image);
    // The record belongs to the table only when the index is non-zero; on 0 it is still ours to
    // delete.
    const int index = addImageToStore(record, true);
    if (index == 0) {
        delete record;
    }
    return index;
}

}  // namespace

int copyImageAsUnique(int index) {
    const ImageRecord* source = imageFromStore(index);
    if (source == nullptr || source->image.isNull()) {
        return 0;
    }
    // copy() gives the entry pixel memory of its own, where plain assignment of a QImage would
    // share it with the source.
    return addUnique(source->image.copy());
}

bool cropPictureImage(int sourceIndex, const std::vector<DPoint>& polygon, int* croppedIndex,
                      DPoint* origin) {
    const ImageRecord* source = imageFromStore(sourceIndex);
    if (source == nullptr || source->image.isNull() || polygon.size() < 3) {
        return false;
    }
    double minX = polygon[0].x;
    double maxX = minX;
    double minY = polygon[0].y;
    double maxY = minY;
    for (const DPoint& p : polygon) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Rounding outwards keeps partly covered border pixels: x from 2.3 to 7.1 gives left 2, right
    // 8 and width 6, or width 3 if the source is only 5 wide. A polygon wholly beside the source
    // makes a difference zero or negative and is turned down below.
    const double left = std::max(std::floor(minX), 0.0);
    const double top = std::max(std::floor(minY), 0.0);
    const double right = std::min(std::ceil(maxX), double(source->width));
    const double bottom = std::min(std::ceil(maxY), double(source->height));
    if (!(right - left > 0) || !(bottom - top > 0)) {
        return false;
    }
    const int width = static_cast<int>(right - left);
    const int height = static_cast<int>(bottom - top);
    QImage cropped(width, height, QImage::Format_ARGB32_Premultiplied);
    if (cropped.isNull()) {
        return false;
    }
    // A new QImage holds uninitialised pixels, and those outside the clip are never painted.
    cropped.fill(Qt::transparent);
    {
        QPolygonF outline;
        for (const DPoint& p : polygon) {
            outline << QPointF(p.x - left, p.y - top);
        }
        QPainterPath clip;
        clip.addPolygon(outline);
        // With odd-even filling, a polygon that crosses itself, such as a five-pointed star drawn
        // in one stroke, leaves its middle empty.
        clip.setFillRule(Qt::OddEvenFill);
        QPainter painter(&cropped);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(clip);
        // Source pixel (left, top) lands on (0, 0) of the crop, in step with the outline shifted
        // above. The block ends here so that the painter is finished before the image is moved
        // away.
        painter.drawImage(QPointF(-left, -top), source->image);
    }
    const int index = addUnique(std::move(cropped));
    if (index == 0) {
        return false;
    }
    releaseImage(*croppedIndex);
    *croppedIndex = index;
    *origin = DPoint{left, top};
    return true;
}

}  // namespace trellion
