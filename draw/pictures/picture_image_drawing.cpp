/*
 * Draws images through a transform on a port's anti-aliased layer, and a whole picture as image or
 * placeholder followed by its frame. Both image routines go through withImageState, which saves
 * the graphics state, sets smoothing and opacity, and restores it, so the world transform they
 * change does not leak into later drawing.
 */
#include "draw/pictures/picture_image_drawing.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "model/objects/gobj.h"

#include <QTransform>

#include "draw/shapes/gobj_draw_scope.h"
#include "draw/port/anti_aliased/graphics.h"
#include "draw/pictures/images/image_table.h"

namespace trellion {

namespace {

Graphics* portGraphics(DrawPort* port) {
    return port != nullptr && port->graphics != nullptr ? port->graphics->graphics.get() : nullptr;
}

// QTransform lists its terms by column of the placement, hence the order 0, 3, 1, 4, 2, 5: m[1] is
// the share of v in x, and m[2] and m[5] are the shift.
QTransform placementTransform(const double (&m)[6]) {
    return QTransform(m[0], m[3], m[1], m[4], m[2], m[5]);
}

// Runs `draw` on the port's anti-aliased layer with its state saved, the
// opacity set and bilinear sampling on; restores both afterwards.
template <typename Draw>
void withImageState(DrawPort* port, float opacity, Draw draw) {
    withGdiplusMode(port, [&](GdiplusModeScope*) {
        Graphics* graphics = portGraphics(port);
        // Leaves before save(), so there is no state to restore.
        if (graphics == nullptr) {
            return;
        }
        const int saved = graphics->save();
        graphics->setSmoothing(true);
        graphics->setOpacity(opacity);
        draw(graphics);
        graphics->restore(saved);
    });
}

}  // namespace

void drawImageOnPort(const QImage& image, float opacity, const double (&placement)[6],
                     DrawPort* port) {
    if (image.isNull()) {
        return;
    }
    withImageState(port, opacity, [&](Graphics* graphics) {
        // The left factor applies first: image pixels go through the placement, then through the
        // world transform already set.
        graphics->setWorldTransform(placementTransform(placement) * graphics->worldTransform());
        graphics->drawImage(QPointF(0, 0), image, image.rect());
    });
}

void drawImageWithOpacity(DrawPort* port, const QRect& source, const QRect& destination,
                          const QImage& image, float opacity) {
    if (image.isNull() || source.isEmpty() || destination.isEmpty()) {
        return;
    }
    withImageState(port, opacity, [&](Graphics* graphics) {
        // Moves the source corner to 0, scales, then moves to the destination corner. For a source
        // at (10, 20) of 100 by 50 and a destination at (0, 0) of 200 by 100, pixel (60, 45)
        // becomes (50, 25), then (100, 50). The cast keeps the division from being an integer one.
        const QTransform sourceToDestination =
            QTransform::fromTranslate(-source.left(), -source.top()) *
            QTransform::fromScale(static_cast<double>(destination.width()) / source.width(),
                                  static_cast<double>(destination.height()) / source.height()) *
            QTransform::fromTranslate(destination.left(), destination.top());
        graphics->setWorldTransform(sourceToDestination * graphics->worldTransform());
        graphics->drawImage(QPointF(source.topLeft()), image, source);
    });
}

void drawPictureObject(DrawPort* port, const GObj* picture, const PictureToDraw& shape) {
    if (port == nullptr || picture == nullptr) {
        return;
    }
    const float opacity = gobjFillOpacity(picture);
    const ImageRecord* record = imageFromStore(shape.imageIndex);
    if (record != nullptr && record->memoryImage != nullptr) {
        drawImageOnPort(record->pixels(), opacity, shape.placement, port);
    } else {
        drawMissingPicturePlaceholder(port, shape.frame.corners, opacity);
    }
    drawPictureFrame(port, picture, shape.frame, false);
}

}  // namespace trellion
