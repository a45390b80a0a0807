/*
 * Turns a picture's kind data into the plain shapes the draw layer takes. The screen and output
 * entries fill a PictureToDraw with image index, placement and frame and pass it to
 * drawPictureObject; the selection entry sends only the frame. The entries leave the picture
 * unchanged and draw nothing when it is undefined or there is no port.
 */
#include "actions/pictures/picture_draw_slots.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "actions/pictures/picture_data.h"
#include "model/update/draw_port_interface.h"
#include "model/update/output_placement.h"

#include <algorithm>

#include "draw/pictures/picture_frame_drawing.h"
#include "draw/pictures/picture_image_drawing.h"

namespace trellion {

namespace {

// Corners stay in sketch coordinates, so a caller that draws elsewhere must move them itself. The
// mask has one bit per corner, four in all, and fits the narrower type.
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
    // The six numbers are two rows of three: x' = m[0]x + m[1]y + m[2], and the same for y' with
    // m[3] to m[5].
    std::copy_n(data.placement.m, 6, shape.placement);
    shape.frame = frameOf(picture);
    drawPictureObject(context->port, picture, shape);
}

void drawPictureForOutput(DrawContext* context, GObj* picture, void* extra) {
    if (context == nullptr || context->port == nullptr || !picture->defined) {
        return;
    }
    // The image and its corners where the pass puts the sketch: the
    // translation moves by the origin, and all of it scales.
    const OutputPlacement& at = outputPlacementOf(extra);
    const PictureKindData& data = pictureData(picture);
    PictureToDraw shape;
    shape.imageIndex = data.imageIndex;
    const double* m = data.placement.m;
    shape.placement[0] = m[0] * at.scale;
    shape.placement[1] = m[1] * at.scale;
    // The offset is added before scaling, as for the corners below: with m[2] = 10, an offset of 5
    // and scale 2, both the image's origin and a corner at x = 10 land on 30. Using another order
    // in one place would part the frame from the image.
    shape.placement[2] = (m[2] + at.offsetX) * at.scale;
    shape.placement[3] = m[3] * at.scale;
    shape.placement[4] = m[4] * at.scale;
    shape.placement[5] = (m[5] + at.offsetY) * at.scale;
    shape.frame = frameOf(picture);
    for (PointD& corner : shape.frame.corners) {
        corner = PointD{(corner.x + at.offsetX) * at.scale, (corner.y + at.offsetY) * at.scale};
    }
    drawPictureObject(context->port, picture, shape);
}

void drawPictureSelection(DrawContext* context, GObj* picture) {
    if (context == nullptr || context->port == nullptr || !picture->defined) {
        return;
    }
    drawPictureFrame(context->port, picture, frameOf(picture), true);
}

}  // namespace trellion
