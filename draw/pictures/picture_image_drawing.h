// Drawing a picture's image on a port: the image carried through the
// picture's placement at an opacity, or the placeholder of a missing image,
// then the frame of a highlighted picture. The picture kind fills a
// PictureToDraw from its own data, so this layer needs nothing of the kind.
//
// A placement is the picture's six numbers m0..m5, mapping image pixel
// (u, v) to x = m0·u + m1·v + m2, y = m3·u + m4·v + m5.
#pragma once

#include <QImage>
#include <QRect>

#include "draw/pictures/picture_frame_drawing.h"

namespace trellion {

struct DrawPort;
struct GObj;
struct ImageRecord;

struct PictureToDraw {
    // 1-based into the image table; 0 for none.
    int imageIndex = 0;
    double placement[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    // The corners under the placement, the construction and the handle mask.
    PictureFrameShape frame;
};

// The renderer draw of a picture: the image the index names (an index of 0,
// out of range or naming a free slot shows the placeholder) at the object's
// opacity, then the frame without handles.
void drawPictureObject(DrawPort* port, const GObj* picture, const PictureToDraw& shape);

// The whole image through the placement, bilinear, clipped to the image.
void drawImageOnPort(const QImage& image, float opacity, const double (&placement)[6],
                     DrawPort* port);

// The source rectangle of the image into the destination rectangle, in
// pixels.
void drawImageWithOpacity(DrawPort* port, const QRect& source, const QRect& destination,
                          const QImage& image, float opacity);

}  // namespace trellion
