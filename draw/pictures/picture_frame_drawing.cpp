/*
 * Outlines a picture's quadrilateral, adds round corner handles when the picture is selected, and
 * draws a crossed box where an image is missing. Colour, pen and handle mask are settled first;
 * the shapes are then drawn inside withGdiplusMode. Handles come after the outline, so their
 * background fill hides the frame lines running beneath them. Corner i is bit i in both masks: one
 * says whether a handle is drawn, the other how large it is.
 */
#include "draw/pictures/picture_frame_drawing.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "model/objects/gobj.h"

#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/shapes/primitives/gdiplus_shapes.h"

namespace trellion {

namespace {

constexpr float kFramePenWidth = 3.5f;
constexpr float kHighlightedFramePenWidth = 5.5f;
// Red: 0xFF0000 read as a colour value of the object model would be blue.
constexpr ColorRef kPlaceholderRed = makeColorRef(255, 0, 0);

void drawLineBetween(GdiplusModeScope* scope, const QPen& pen, PointD p, PointD q) {
    drawClippedLine(p, q, scope, pen);
}

}  // namespace

std::uint8_t pictureCornersWithHandles(ConstraintId construction) {
    switch (construction) {
        case constraint::Free:
        case constraint::PictureCenteredOnOnePoint:
            return 0x0F;
        case constraint::PictureHungOnOnePoint:
            return 0x04;
        default:
            return 0;
    }
}

void drawPictureFrame(DrawPort* port, const GObj* picture, const PictureFrameShape& frame,
                      bool withHandles) {
    std::uint32_t argb = 0;
    // A false result means the object has no outline colour for this call, so neither frame nor
    // handles are drawn.
    if (port == nullptr || !objectColorArgbFor(picture, port, withHandles, &argb)) {
        return;
    }
    const float width = isDrawnHighlighted(picture) ? kHighlightedFramePenWidth : kFramePenWidth;
    const QPen pen = createDashedPen(argb, kSolidLine, width);
    const std::uint8_t handles = withHandles && isSelectedGObj(*picture) && picture->selectable != 0
                                     ? pictureCornersWithHandles(frame.construction)
                                     : 0;
    withGdiplusMode(port, [&](GdiplusModeScope* scope) {
        drawPolygonD(frame.corners, 4, scope, pen);
        const QBrush background(colorFromArgb(opaqueArgb(port->backgroundColor)));
        for (int i = 0; i < 4; ++i) {
            if ((handles & (1u << i)) == 0) {
                continue;
            }
            // With the plain 3.5 pen a large handle is 3.5 / 2 + 9 = 10.75 across and a small one
            // 7; highlighted, at 5.5, they are 11.75 and 11.
            const double diameter =
                (frame.cornerMask & (1u << i)) != 0 ? width / 2.0 + 9.0 : width * 2.0;
            const PointD c = frame.corners[i];
            const double r = diameter / 2.0;
            fillEllipseInBox(scope, background, c.x - r, c.y - r, c.x + r, c.y + r);
            drawEllipseInBox(scope, pen, c.x - r, c.y - r, c.x + r, c.y + r);
        }
    });
}

void drawMissingPicturePlaceholder(DrawPort* port, const PointD (&corners)[4], float opacity) {
    if (port == nullptr) {
        return;
    }
    // The fill has half the opacity of the lines: at 0.8 the background goes on at 0.4 and the red
    // at 0.8.
    const QBrush fill(colorFromArgb(colorRefToArgb(port->backgroundColor, opacity / 2.0f)));
    const QPen pen = createDashedPen(colorRefToArgb(kPlaceholderRed, opacity), kSolidLine, 1.0f);
    withGdiplusMode(port, [&](GdiplusModeScope* scope) {
        fillQuadD(corners, scope, fill);
        drawPolygonD(corners, 4, scope, pen);
        // Corners run round the quadrilateral, so 0 to 2 and 1 to 3 are its diagonals.
        drawLineBetween(scope, pen, corners[0], corners[2]);
        drawLineBetween(scope, pen, corners[1], corners[3]);
    });
}

}  // namespace trellion
