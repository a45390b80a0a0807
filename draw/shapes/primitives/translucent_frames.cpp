/*
 * Draws the frame of a marquee or text edit in GDI+ mode and the small square handle in plain GDI
 * mode. A text edit frame is the two combined, coloured from the port, with the handle painted
 * last so that the frame's fill does not cover it.
 */
#include "draw/shapes/primitives/translucent_frames.h"

#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/port/immediate_mode/gdi_objects.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/shapes/primitives/gdiplus_shapes.h"

namespace trellion {

void drawDottedFrame(DrawPort* port, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom, ColorRef outline, ColorRef fill) {
    const auto x = static_cast<float>(left);
    const auto y = static_cast<float>(top);
    const auto w = static_cast<float>(right - left);
    const auto h = static_cast<float>(bottom - top);
    withGdiplusMode(port, [&](GdiplusModeScope* scope) {
        drawRectangleF(scope, createDashedPen(opaqueArgb(outline), kDottedLine, 1.5f), x, y, x + w,
                       y + h);
        // The colour's own alpha is masked off and replaced by 0xD8, 216 of 255 or about 85%
        // opaque, so what lies beneath still shows faintly.
        const std::uint32_t fillArgb = 0xD8000000u | (opaqueArgb(fill) & 0x00FFFFFFu);
        fillRectangleF(scope, QBrush(colorFromArgb(fillArgb)), x, y, x + w, y + h);
    });
}

void fillHandleSquare(DrawPort* port, std::int32_t right, std::int32_t bottom, int size) {
    const int previous = setPortMode(port, kPortModeGdi);
    if (DeviceContext* dc = port->deviceContext) {
        const int level = dc->saveDC();
        // Makes the square plain paint whatever raster operation the context was left in;
        // restoreDC brings the old one back.
        dc->setRop2(kRopCopyPen);
        GdiObject* brush = createSolidBrush(port->selectionFillColor);
        // The pen matches the brush, so the rectangle's border is part of the square.
        GdiObject* pen = createPen(0, 0, port->selectionFillColor);
        dc->selectObject(brush);
        dc->selectObject(pen);
        dc->rectangle(right - size, bottom - size, right, bottom);
        dc->restoreDC(level);
        deleteObject(brush);
        deleteObject(pen);
    }
    setPortMode(port, previous);
}

void drawTextEditFrame(Rect16 rect, DrawPort* port, bool withHandle) {
    drawDottedFrame(port, rect.left, rect.top, rect.right, rect.bottom, port->selectionFillColor,
                    port->backgroundColor);
    if (withHandle) {
        fillHandleSquare(port, rect.right, rect.bottom, 5);
    }
}

}  // namespace trellion
