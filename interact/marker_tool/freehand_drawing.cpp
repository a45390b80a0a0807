#include "interact/marker_tool/freehand_drawing.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <vector>

#include "actions/pictures/picture_creation.h"
#include "actions/pictures/picture_data.h"
#include "actions/pictures/picture_geometry.h"
#include "model/constraints/genus.h"
#include "model/stroke/ink_points.h"
#include "model/stroke/stroke_buffer.h"
#include "model/stroke/stroke_recording.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include "draw/image_table.h"

namespace trellion {

namespace {

// The picture's placement mode: its top-left at the given position.
constexpr int kTopLeftAtPosition = 3;

QColor strokeColour(GObjColor colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

std::vector<StrokePoint> strokePoints(const StrokeBuffer& buffer) {
    std::vector<StrokePoint> points;
    points.reserve(static_cast<std::size_t>(buffer.count));
    for (int i = 0; i < buffer.count; ++i) points.push_back(buffer[i]);
    return points;
}

}  // namespace

void paintStroke(QPainter& painter, const StrokeBuffer& buffer, int mode, float width, QColor colour, bool clears) {
    const StrokePaint paint = strokePaint(mode, width, float(colour.alphaF()));
    painter.setRenderHint(QPainter::Antialiasing);
    if (mode != kStrokeEraser || clears) {
        colour.setAlphaF(paint.opacity);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    }
    const std::vector<StrokePoint> points = strokePoints(buffer);
    const std::vector<StrokeDisc> discs = strokeDiscs(points, paint.width, mode);
    if (!discs.empty() || points.size() < 2) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (const StrokeDisc& d : discs) painter.drawEllipse(QPointF(d.x, d.y), d.radius, d.radius);
        return;
    }
    QPen pen(colour, paint.width / 2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(7 / paint.width);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath path(QPointF(points[0].x, points[0].y));
    StrokeSegmentIterator it;
    initStrokeIterator(it, buffer);
    while (strokeSegmentStep(it)) {
        const auto& c = it.controls;
        path.cubicTo(QPointF(c[2], c[3]), QPointF(c[4], c[5]), QPointF(c[6], c[7]));
    }
    painter.drawPath(path);
}

namespace {

bool newDrawingOfStroke() {
    const StrokeBuffer& buffer = strokeBuffer();
    const Rect16 bounds = strokeBounds(buffer);
    if (buffer.count == 0 || bounds.right <= bounds.left || bounds.bottom <= bounds.top) {
        return false;
    }
    const StrokeRecording& recording = strokeRecording();
    QImage image(bounds.right - bounds.left, bounds.bottom - bounds.top,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.translate(-bounds.left, -bounds.top);
        paintStroke(painter, buffer, recording.clipMode == kStrokeEraser ? kStrokeDiscs : recording.clipMode,
                    recording.penWidth, strokeColour(recording.colour));
    }
    PictureImageSource source;
    source.pixels = &image;
    source.formatCode = genusStoredId(genus::Drawing);
    return newPictureFromImage(false, Point16{bounds.left, bounds.top}, source,
                               kTopLeftAtPosition) == 1;
}

// The drawing's image with the stroke's track cleared, mapped from the
// sketch into the image's pixels by the inverse of the drawing's placement.
bool eraseStrokeInDrawing(GObj* drawing) {
    const StrokeBuffer& buffer = strokeBuffer();
    const ImageRecord* record = imageFromStore(pictureData(drawing).imageIndex);
    const PicturePlacement* inverse = currentPictureInverse(drawing);
    if (buffer.count == 0 || record == nullptr || record->pixels().isNull() || inverse == nullptr) {
        return false;
    }
    const QImage before = record->pixels().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage after = before.copy();
    {
        QPainter painter(&after);
        const double* m = inverse->m;
        painter.setTransform(QTransform(m[0], m[3], m[1], m[4], m[2], m[5]));
        paintStroke(painter, buffer, kStrokeEraser, strokeRecording().penWidth, Qt::transparent);
    }
    // Erasing where nothing was drawn changes nothing and leaves no step.
    if (after == before) {
        return false;
    }
    PictureImageSource source;
    source.pixels = &after;
    source.formatCode = genusStoredId(genus::Drawing);
    return replacePictureImage(false, drawing, source) == 1;
}

}  // namespace

bool strokeToDrawing(GObj* eraseIn) {
    return eraseIn != nullptr ? eraseStrokeInDrawing(eraseIn) : newDrawingOfStroke();
}

}  // namespace trellion
