/*
 * Draws arcs, hats and arrowed bars inside a rectangle, and a line that inverts what lies under
 * it. The marks share one pattern: without a device context they do nothing, otherwise they select
 * a rounded pen for the port and draw with it. The inverting line instead uses a stock pen, and
 * goes either to the shared XOR device context or through a port that targets it.
 */
#include "draw/text/notation_marks.h"

#include "core/float_to_int.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/drawing_pass/port_pens.h"

namespace trellion {

void drawOverArc(Rect16 rect, const DrawContext& context, float width) {
    DeviceContext* dc = context.port->deviceContext;
    if (dc == nullptr) {
        return;
    }
    selectPortPenRounded(context, width);
    // The factor is (1 - cos 45°) / 2, the inset at which a circle's 45° radii meet it. A square
    // of side 100 gives d = 14, so the arc's ends lie 14 in from the sides and 14 below the top.
    const int d = static_cast<int>((rect.right - rect.left) * 0.1464461);
    dc->arc(rect.left, rect.top, rect.right, rect.bottom, rect.right - d, rect.top + d,
            rect.left + d, rect.top + d);
}

void drawParenthesisArc(Rect16 rect, const DrawContext& context, bool left, float width) {
    DeviceContext* dc = context.port->deviceContext;
    if (dc == nullptr) {
        return;
    }
    selectPortPenRounded(context, width);
    const int w = rect.right - rect.left;
    // The factor is (1 - cos 30°) / 2, and a quarter of the width is the matching vertical inset,
    // so on a circle the ends lie 30° above and below the middle. A width of 100 gives d = 6 and q
    // = 25.
    const int d = static_cast<int>(w * 0.066987298);
    const int q = w / 4;
    // The left arc goes from its upper end to its lower one, the right arc from lower to upper, so
    // both turn the same way round.
    if (left) {
        dc->arc(rect.left, rect.top, rect.right, rect.bottom, rect.left + d, rect.top + q,
                rect.left + d, rect.bottom - q);
    } else {
        dc->arc(rect.left, rect.top, rect.right, rect.bottom, rect.right - d, rect.bottom - q,
                rect.right - d, rect.top + q);
    }
}

void drawHatGlyph(const DrawContext& context, Rect16 rect, float width) {
    DeviceContext* dc = context.port->deviceContext;
    if (dc == nullptr) {
        return;
    }
    selectPortPenRounded(context, width);
    const int q = (rect.bottom - rect.top) / 4;
    const int x = (rect.left + rect.right) >> 1;
    // Below a height of 4 the notch would fall on the apex and leave no area to fill, so a plain
    // open stroke is drawn.
    if (q < 1) {
        const QPoint stroke[] = {
            {rect.left, rect.bottom}, {x, rect.top}, {rect.right, rect.bottom}};
        dc->polyline(stroke, 3);
        return;
    }
    const QPoint chevron[] = {
        {rect.left, rect.bottom}, {x, rect.top}, {rect.right, rect.bottom}, {x, rect.top + q}};
    // The saved level brings back the former brush once the chevron is filled.
    const int level = dc->saveDC();
    dc->selectObject(stockObject(StockObject::BlackBrush));
    dc->polygon(chevron, 4);
    dc->restoreDC(level);
}

void drawOverBar(const DrawContext& context, Rect16 rect, float width, bool leftArrow,
                 bool rightArrow) {
    DeviceContext* dc = context.port->deviceContext;
    if (dc == nullptr) {
        return;
    }
    selectPortPenRounded(context, width);
    const int c = truncateToRange(width, 1, kWidestPortPen);
    // Arrowheads reach 2c above the bar, so the bar moves down to keep them inside the rectangle:
    // with c = 2 it lies 5 below the top and the heads begin 1 below it.
    const int y = (leftArrow || rightArrow) ? rect.top + 3 * c - c / 2 : rect.top;
    dc->moveTo(rect.left, y);
    dc->lineTo(rect.right, y);
    // Lines leave out their end pixel; a step back sets it.
    dc->lineTo(rect.right - 1, y);
    if (leftArrow) {
        dc->moveTo(rect.left + 2 * c, y - 2 * c);
        dc->lineTo(rect.left, y);
        dc->moveTo(rect.left + 2 * c, y + 2 * c);
        dc->lineTo(rect.left, y);
    }
    if (rightArrow) {
        dc->moveTo(rect.right - 2 * c, y - 2 * c);
        dc->lineTo(rect.right, y);
        dc->moveTo(rect.right - 2 * c, y + 2 * c);
        dc->lineTo(rect.right, y);
    }
}

namespace {

void invertLine(DeviceContext* dc, Point16 from, Point16 to) {
    // The former mode and pen are both put back, so later drawing on this device context does not
    // invert.
    const int rop = dc->setRop2(kRopNot);
    GdiObject* pen = dc->selectObject(stockObject(StockObject::BlackPen));
    dc->moveTo(from.x, from.y);
    dc->lineTo(to.x, to.y);
    dc->selectObject(pen);
    dc->setRop2(rop);
}

}  // namespace

void drawXorLine(DrawPort* port, Point16 from, Point16 to, bool usePort) {
    DeviceContext* xorDC = drawingState().xorDrawingDC;
    // Without usePort the port is ignored and may be null.
    if (!usePort) {
        if (xorDC != nullptr) {
            invertLine(xorDC, from, to);
        }
        return;
    }
    // A port that draws elsewhere than the XOR target is left alone.
    if (port == nullptr || xorDC == nullptr || port->targetDC != xorDC) {
        return;
    }
    GdiModeScope scope;
    enterGdiMode(&scope, port);
    // The device context is tested only after GDI mode is entered, and the mode is left whether or
    // not a line was drawn.
    if (port->deviceContext != nullptr) {
        invertLine(port->deviceContext, from, to);
    }
    leaveGdiMode(&scope);
}

}  // namespace trellion
