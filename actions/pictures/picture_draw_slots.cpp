#include "actions/pictures/picture_draw_slots.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "actions/pictures/picture_data.h"
#include "model/update/draw_port_interface.h"

#include <algorithm>

#include "draw/picture_frame_drawing.h"
#include "draw/picture_image_drawing.h"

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

}  // namespace

void drawPictureGObj(DrawContext* context, GObj* picture) {
    if (context == nullptr || context->port == nullptr || !picture->defined) {
        return;
    }
    const PictureKindData& data = pictureData(picture);
    PictureToDraw shape;
    shape.imageIndex = data.imageIndex;
    std::copy_n(data.placement.m, 6, shape.placement);
    shape.frame = frameOf(picture);
    drawPictureObject(context->port, picture, shape);
}

void drawPictureSelection(DrawContext* context, GObj* picture) {
    if (context == nullptr || context->port == nullptr || !picture->defined) {
        return;
    }
    drawPictureFrame(context->port, picture, frameOf(picture), true);
}

}  // namespace trellion
