/*
 * Draws simple shapes from a shared drawing state instead of from arguments. The setters store
 * port, pen style and pen width in that state, and each draw call reads them afresh, builds its
 * pen or brush and hands the work to the anti-aliased primitives. The port and pen must therefore
 * be set before drawing, and a setting stays in force for later shapes until it is replaced.
 */
#include "draw/shapes/primitives/current_state_shapes.h"

#include <cmath>

#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/shapes/primitives/gdiplus_shapes.h"

namespace trellion {

namespace {

CurrentDrawingState& current() {
    return drawingState().current;
}

// With no current port the shape is skipped silently. Otherwise the port's mode is switched and
// restored around each single shape.
template <typename Draw>
void onCurrentPort(Draw draw) {
    if (DrawPort* port = current().port) {
        withGdiplusMode(port, draw);
    }
}

QPen currentPen() {
    return createDashedPen(currentArgb(), current().penStyle, current().penWidth);
}

QBrush currentBrush() {
    return QBrush(colorFromArgb(currentArgb()));
}

// Only real printing replaces the given width; a preview keeps it. A scale of 6 gives floor(6 / 3
// + 1) = 3, and a scale of 0 still gives 1.
float printOrGiven(float width) {
    const PrintState& print = drawingState().print;
    return print.printing && !print.previewing ? std::floor(static_cast<float>(print.scale) / 3 + 1)
                                               : width;
}

}  // namespace

std::uint32_t currentArgb() {
    return colorRefToArgb(current().color, current().opacity);
}

void drawLineCurrentPen(float x1, float y1, float x2, float y2) {
    onCurrentPort([&](GdiplusModeScope* scope) {
        drawClippedLine({x1, y1}, {x2, y2}, scope, currentPen());
    });
}

void drawEllipseCurrentPen(float left, float top, float right, float bottom) {
    onCurrentPort([&](GdiplusModeScope* scope) {
        drawEllipseInBox(scope, currentPen(), left, top, right, bottom);
    });
}

void fillEllipseCurrentColor(float left, float top, float right, float bottom) {
    onCurrentPort([&](GdiplusModeScope* scope) {
        fillEllipseInBox(scope, currentBrush(), left - 0.5f, top - 0.5f, right - 0.5f,
                         bottom - 0.5f);
    });
}

void fillRectCurrentColor(float left, float top, float right, float bottom) {
    onCurrentPort([&](GdiplusModeScope* scope) {
        fillRectangleF(scope, currentBrush(), left - 0.5f, top - 0.5f, right - 0.5f, bottom - 0.5f);
    });
}

// The outline is closed from the last point to the first, and a count below 1 adds no points.
void drawPolygonCurrentPen(const QPointF* points, int count) {
    onCurrentPort(
        [&](GdiplusModeScope* scope) { drawPolygonF(points, count, scope, currentPen()); });
}

// Reads exactly five points and leaves the line open, so a closed four-sided frame must repeat its
// first point as the fifth.
void drawLinesCurrentPen(const QPointF* fivePoints) {
    onCurrentPort([&](GdiplusModeScope* scope) { drawLinesF(fivePoints, 5, scope, currentPen()); });
}

// Outside real printing the width is 1.
void setPrintPenWidth() {
    current().penStyle = 2;
    current().penWidth = printOrGiven(1.0f);
}

void setPenWidthForPrint(float width, int style) {
    current().penStyle = style;
    current().penWidth = printOrGiven(width);
}

// Returns a width without storing it. It tests previewing alone, so unlike printOrGiven it gives
// the scale-based width even when printing is not set.
float printPenWidth(float width) {
    const PrintState& print = drawingState().print;
    return print.previewing ? width : std::floor(static_cast<float>(print.scale) / 3 + 1);
}

void setPenStyleAndWidth(int style, float width) {
    current().penStyle = style;
    current().penWidth = width;
}

// A null port turns the shape calls above into no-ops.
void setCurrentPort(DrawPort* port) {
    current().port = port;
}

}  // namespace trellion
