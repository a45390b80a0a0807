/*
 * Draws three small marks on a port: a translucent selection rectangle in GDI+ mode, and a solid
 * colour box and a check box through the port's device context. The last two paint nothing when
 * that context is null. The style, pen, mode and selected objects they change are put back before
 * they return.
 */
#include "draw/shapes/primitives/small_drawings.h"

#include "draw/shapes/primitives/gdiplus_shapes.h"
#include "draw/port/drawing_pass/port_pens.h"
#include "draw/port/drawing_pass/port_text_style.h"

namespace trellion {

namespace {

QColor colorWithAlpha(ColorRef color, int alpha) {
    return qColorFromRef(color, alpha);
}

}  // namespace

void drawSelectionRect(DrawPort* port, Rect16 rect) {
    const double width = rect.right - rect.left;
    const double height = rect.bottom - rect.top;
    withGdiplusMode(port, [&](GdiplusModeScope* scope) {
        // An alpha of 0x19 is 25 of 255, about a tenth opaque. The fill sits half a pixel up and
        // left of the outline: for left 10 and right 20 it spans 9.5 to 19.5, the outline 10 to
        // 20.
        fillRectangleF(scope, QBrush(colorWithAlpha(port->selectionFillColor, 0x19)),
                       rect.left - 0.5, rect.top - 0.5, rect.left - 0.5 + width,
                       rect.top - 0.5 + height);
        drawRectangleF(scope, QPen(colorWithAlpha(port->selectionOutlineColor, 0x7F), 1.0),
                       rect.left, rect.top, rect.right, rect.bottom);
    });
}

void drawColorSwatch(const std::uint8_t rgb[3], Rect16 rect, DrawContext* context) {
    const MfsTextStyle saved = context->style;
    // The style holds each channel as the byte plus one, so 255 becomes 256, which needs the
    // 16-bit field.
    context->style.red = static_cast<std::int16_t>(rgb[0] + 1);
    context->style.green = static_cast<std::int16_t>(rgb[1] + 1);
    context->style.blue = static_cast<std::int16_t>(rgb[2] + 1);
    selectPortTextStyle(*context);
    pushPortPen(*context);
    if (DeviceContext* dc = context->port->deviceContext) {
        // The swatch's colour reaches the brush through the port pen, so the style is set and the
        // pen pushed before this.
        GdiObject* brush = createSolidBrush(portPenColor());
        const int level = dc->saveDC();
        dc->selectObject(brush);
        dc->rectangle(rect.left, rect.top, rect.right, rect.bottom);
        // Restoring deselects the brush first: GDI objects must not be deleted while selected into
        // a context.
        dc->restoreDC(level);
        deleteObject(brush);
    }
    popPortPen();
    context->style = saved;
    selectPortTextStyle(*context);
}

void drawCheckBoxGlyph(int state, DrawPort* port, Rect16 rect, int look) {
    GdiModeScope scope;
    enterGdiMode(&scope, port);
    DeviceContext* dc = port->deviceContext;
    if (dc != nullptr && rect.right - rect.left > 2 && rect.bottom - rect.top > 2) {
        // The system look: a sunken white box (grey when pushed in), a blue
        // frame when hot, a tick or, for the third state, a grey square.
        const ColorRef face = look == 2 ? makeColorRef(192, 192, 192) : makeColorRef(255, 255, 255);
        const ColorRef frame = look == 1 ? makeColorRef(0, 120, 215) : makeColorRef(51, 51, 51);
        const ColorRef mark = makeColorRef(0, 0, 0);
        const int level = dc->saveDC();
        GdiObject* brush = createSolidBrush(face);
        GdiObject* pen = createPen(kPenSolid, 1, frame);
        dc->selectObject(brush);
        dc->selectObject(pen);
        dc->rectangle(rect.left, rect.top, rect.right, rect.bottom);
        const int left = rect.left + 3;
        const int top = rect.top + 3;
        const int right = rect.right - 3;
        const int bottom = rect.bottom - 3;
        GdiObject* markBrush = nullptr;
        GdiObject* markPen = nullptr;
        // With 3 pixels taken off each side, a mark needs a box at least 7 pixels wide and high.
        if (state == 2 && right > left && bottom > top) {
            markBrush = createSolidBrush(makeColorRef(128, 128, 128));
            dc->fillRect({left, top, right, bottom}, markBrush);
        } else if (state == 1 && right > left && bottom > top) {
            markPen = createPen(kPenSolid, 2, mark);
            dc->selectObject(markPen);
            // For a box from 0 to 13 the mark area is 3 to 10, so midX is 3 + 7 / 3 = 5 and the
            // tick runs (3, 6), (5, 9), (10, 3).
            const int midX = left + (right - left) / 3;
            const QPoint tick[] = {{left, (top + bottom) / 2}, {midX, bottom - 1}, {right, top}};
            dc->polyline(tick, 3);
        }
        dc->restoreDC(level);
        deleteObject(brush);
        deleteObject(pen);
        deleteObject(markBrush);
        deleteObject(markPen);
    }
    leaveGdiMode(&scope);
}

}  // namespace trellion
