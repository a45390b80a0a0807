#include "actions/pictures/picture_draw_slots.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "actions/pictures/picture_data.h"
#include "actions/pictures/picture_kind.h"
#include "model/update/draw_port_interface.h"

#include <QTransform>

#include "draw/draw_port.h"
#include "draw/gdiplus_shapes.h"
#include "draw/image_table.h"
#include "draw/picture_frame_drawing.h"

namespace trellion {

namespace {

PictureFrameShape frameOf(const GObj* picture) {
    const PictureKindData& data = pictureData(picture);
    PictureFrameShape frame;
    for (int i = 0; i < 4; ++i) {
        frame.corners[i] = PointD{data.corners[i].x, data.corners[i].y};
    }
    frame.construction = picture->constraint;
    frame.cornerMask = static_cast<std::uint8_t>(data.handleMask);
    return frame;
}

void drawImage(DrawPort* port, const GObj* picture, const QImage& image) {
    const double* m = pictureData(picture).placement.m;
    withGdiplusMode(port, [&](GdiplusModeScope* scope) {
        Graphics* graphics =
            scope->port->graphics != nullptr ? scope->port->graphics->graphics.get() : nullptr;
        if (graphics == nullptr) {
            return;
        }
        const int token = graphics->save();
        graphics->setWorldTransform(QTransform(m[0], m[3], m[1], m[4], m[2], m[5]) *
                                    graphics->worldTransform());
        graphics->setOpacity(picture->opacity);
        graphics->drawImage(QPointF(0, 0), image, image.rect());
        graphics->restore(token);
    });
}

}  // namespace

void drawPictureGObj(DrawContext* context, GObj* picture) {
    if (context == nullptr || context->port == nullptr || !picture->defined) {
        return;
    }
    const ImageRecord* image = pictureImageRecord(picture);
    const PictureFrameShape frame = frameOf(picture);
    if (image != nullptr && !image->image.isNull()) {
        drawImage(context->port, picture, image->image);
    } else {
        drawMissingPicturePlaceholder(context->port, frame.corners, picture->opacity);
    }
    drawPictureFrame(context->port, picture, frame, false);
}

void drawPictureSelection(DrawContext* context, GObj* picture) {
    if (context == nullptr || context->port == nullptr || !picture->defined) {
        return;
    }
    drawPictureFrame(context->port, picture, frameOf(picture), true);
}

}  // namespace trellion
