#include "interact/marker_tool/freehand_drawing.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <vector>

#include "actions/pictures/images/picture_creation.h"
#include "interact/interact_services.h"
#include "model/constraints/genus.h"
#include "model/geometry/rect16_ops.h"
#include "model/sketch/current_sketch.h"
#include "model/update/invalidate.h"
#include "model/stroke/ink_points.h"
#include "model/stroke/stroke_buffer.h"
#include "model/stroke/stroke_recording.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include "draw/render/pixel_buffer.h"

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

// The sketch whose views show the drawing; null once it is committed.
Sketch* gOverlaySketch = nullptr;

VQDPixelBuffer* strokeLayer() {
    const auto layer = interactServices().strokeLayer;
    VQDPixelBuffer* buffer = layer != nullptr ? layer() : nullptr;
    return buffer != nullptr && buffer->bitmap ? buffer : nullptr;
}

VQDPixelBuffer* strokeScreenLayer() {
    const auto layer = interactServices().strokeScreenLayer;
    VQDPixelBuffer* buffer = layer != nullptr ? layer() : nullptr;
    return buffer != nullptr && buffer->bitmap ? buffer : nullptr;
}

// The layer's own pixels: `scale` of them a unit across (the screen's, so
// that the ink shows as sharp as the lines beside it).
QImage layerPixels(VQDPixelBuffer& layer) {
    const int scale = std::max(layer.scale, 1);
    return QImage(layer.bitmap->pixels(), layer.width * scale, layer.height * scale, layer.bitmap->stride(),
                  QImage::Format_ARGB32_Premultiplied);
}

QRect qtRect(const Rect16& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The layer's pixels under `area` (in units, inside the layer).
QRect layerArea(const VQDPixelBuffer& layer, const QRect& area) {
    const int scale = std::max(layer.scale, 1);
    const QRect inLayer = area.translated(-layer.originX, -layer.originY);
    return QRect(inLayer.topLeft() * scale, inLayer.size() * scale);
}

// The layer's drawn area as a new drawing at its top-left corner; the layer
// is cleared. Nothing drawn, or all of it erased again, makes no picture.
void commitLayer() {
    drawStrokeBuffer(true);
    StrokeRecording& recording = strokeRecording();
    VQDPixelBuffer* layer = strokeLayer();
    if (!rectIsEmpty(recording.layerDirty) && layer != nullptr) {
        const QRect held(layer->originX, layer->originY, layer->width, layer->height);
        const QRect area = qtRect(recording.layerDirty).intersected(held);
        QImage image;
        // The drawing keeps one pixel a unit, whatever the screen's ratio.
        if (!area.isEmpty()) {
            image = layerPixels(*layer).copy(layerArea(*layer, area));
        }
        clearPixelBuffer(layer);
        if (VQDPixelBuffer* screen = strokeScreenLayer()) clearPixelBuffer(screen);
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width() && !inked; ++x) inked = qAlpha(row[x]) != 0;
        }
        if (inked) {
            PictureImageSource source;
            source.pixels = &image;
            source.formatCode = genusStoredId(genus::Drawing);
            newPictureFromImage(false, Point16{static_cast<std::int16_t>(area.left()), static_cast<std::int16_t>(area.top())},
                                source, kTopLeftAtPosition);
        }
        sketchInvalidateRect(recording.layerDirty);
    }
    strokeBuffer().first = 0;
    strokeBuffer().count = 0;
    recording.layerDirty = kEmptyRect16;
    gOverlaySketch = nullptr;
}

}  // namespace

void drawStrokeBuffer(bool final) {
    StrokeRecording& recording = strokeRecording();
    StrokeBuffer& buffer = strokeBuffer();
    // A lone point on the way is the last part's end, already drawn.
    if ((recording.mode == kStrokeSmooth && !final) || buffer.count == 0 || (!final && buffer.count < 2)) {
        return;
    }
    VQDPixelBuffer* layer = strokeLayer();
    if (layer == nullptr) {
        return;
    }
    // The unit layer the commit takes, and the screen's, with the same strokes.
    for (VQDPixelBuffer* into : {layer, strokeScreenLayer()}) {
        if (into == nullptr) continue;
        QImage pixels = layerPixels(*into);
        QPainter painter(&pixels);
        const int scale = std::max(into->scale, 1);
        painter.scale(scale, scale);
        painter.translate(-into->originX, -into->originY);
        paintStroke(painter, buffer, recording.mode, recording.penWidth, strokeColour(recording.colour));
    }
    unionRect(recording.layerDirty, recording.bounds);
    const Rect16& dirty = recording.layerDirty;
    if (!rectIsEmpty(dirty)) {
        growPixelBufferDirtyRect(dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, layer);
    }
    const StrokePoint last = buffer[buffer.count - 1];
    buffer.first = 0;
    buffer.count = 0;
    recording.bounds = kEmptyRect16;
    sketchInvalidateRect(dirty);
    if (!final) {
        appendStrokePoint(buffer, last);
    }
}

void freehandDrawingStep(std::int32_t state) {
    StrokeRecording& recording = strokeRecording();
    switch (state) {
        case kStrokeClear:
            // A new drawing starts from an empty layer.
            gOverlaySketch = currentSketch();
            if (VQDPixelBuffer* layer = strokeLayer()) clearPixelBuffer(layer);
            if (VQDPixelBuffer* screen = strokeScreenLayer()) clearPixelBuffer(screen);
            recording.layerDirty = kEmptyRect16;
            break;
        case kStrokeCommit:
            commitLayer();
            break;
        case kStrokeBegin:
        case kStrokeBeginErasing:
            // The eraser shows the drawn area framed.
            if (recording.mode == kStrokeEraser) sketchInvalidateRect(recording.layerDirty);
            break;
        case kStrokeEnd:
            drawStrokeBuffer(true);
            if (recording.mode == kStrokeEraser) sketchInvalidateRect(recording.layerDirty);
            break;
        default:
            break;
    }
}

void paintFreehandOverlay(QPainter& painter, Sketch* sketch, QColor frame, QColor background) {
    if (sketch == nullptr || sketch != gOverlaySketch) {
        return;
    }
    drawStrokeBuffer(false);
    const StrokeRecording& recording = strokeRecording();
    painter.save();
    if (recording.recording != 0 && recording.mode == kStrokeEraser && !rectIsEmpty(recording.layerDirty)) {
        constexpr int kEraserFrameAlpha = 0xE5;
        frame.setAlpha(255);
        background.setAlpha(kEraserFrameAlpha);
        // Filled, not stroked: a one-pixel pen on a scaled screen straddles
        // the edge, half a view pixel off the frame the unscaled screen shows.
        const QRect box = qtRect(recording.layerDirty);
        const int l = box.left(), t = box.top(), w = box.width(), h = box.height();
        painter.fillRect(QRect(l, t, w + 1, h + 1), background);
        for (const QRect& edge : {QRect(l, t, w + 1, 1), QRect(l, t + h, w + 1, 1), QRect(l, t, 1, h + 1),
                                  QRect(l + w, t, 1, h + 1)}) {
            painter.fillRect(edge, frame);
        }
    }
    VQDPixelBuffer* layer = strokeScreenLayer();
    if (layer == nullptr) layer = strokeLayer();
    if (layer != nullptr && !rectIsEmpty(recording.layerDirty)) {
        const QRect area = qtRect(recording.layerDirty)
                               .intersected(QRect(layer->originX, layer->originY, layer->width, layer->height));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(area), layerPixels(*layer), QRectF(layerArea(*layer, area)));
    }
    if (recording.recording != 0 && recording.mode == kStrokeSmooth && strokeBuffer().count > 0) {
        paintStroke(painter, strokeBuffer(), kStrokeSmooth, recording.penWidth, strokeColour(recording.colour));
    }
    painter.restore();
}

}  // namespace trellion
