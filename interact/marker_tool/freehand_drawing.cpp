#include "interact/marker_tool/freehand_drawing.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "actions/pictures/picture_creation.h"
#include "model/constraints/genus.h"
#include "model/stroke/stroke_buffer.h"
#include "model/stroke/stroke_recording.h"

namespace trellion {

namespace {

// The picture's placement mode: its top-left at the given position.
constexpr int kTopLeftAtPosition = 3;

QColor strokeColour(GObjColor colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

}  // namespace

bool strokeToDrawing(bool erase) {
    const StrokeBuffer& buffer = strokeBuffer();
    const Rect16 bounds = strokeBounds(buffer);
    // Erasing works in an existing drawing's pixels, which this stroke does
    // not reach yet.
    if (erase || buffer.count == 0 || bounds.right <= bounds.left || bounds.bottom <= bounds.top) {
        return false;
    }
    const StrokeRecording& recording = strokeRecording();
    QImage image(bounds.right - bounds.left, bounds.bottom - bounds.top,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-bounds.left, -bounds.top);
        QPen pen(strokeColour(recording.colour), recording.penWidth, Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        painter.setPen(pen);
        if (buffer.count == 1) {
            painter.drawPoint(QPointF(buffer[0].x, buffer[0].y));
        } else {
            QPainterPath path(QPointF(buffer[0].x, buffer[0].y));
            StrokeSegmentIterator it;
            initStrokeIterator(it, buffer);
            while (strokeSegmentStep(it)) {
                const auto& c = it.controls;
                path.cubicTo(QPointF(c[2], c[3]), QPointF(c[4], c[5]), QPointF(c[6], c[7]));
            }
            painter.drawPath(path);
        }
    }
    PictureImageSource source;
    source.pixels = &image;
    source.formatCode = genusStoredId(genus::Drawing);
    return newPictureFromImage(false, Point16{bounds.left, bounds.top}, source,
                               kTopLeftAtPosition) == 1;
}

}  // namespace trellion
