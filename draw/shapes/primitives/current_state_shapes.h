// Shapes drawn on the current port in the colour, opacity, pen width and pen
// style of the current drawing state, and the pen widths used in print.
#pragma once

#include <QPointF>

#include "draw/port/draw_port.h"

namespace trellion {

void drawLineCurrentPen(float x1, float y1, float x2, float y2);
void drawEllipseCurrentPen(float left, float top, float right, float bottom);
// Both shift the box by half a pixel, so whole coordinates cover whole pixels.
void fillEllipseCurrentColor(float left, float top, float right, float bottom);
void fillRectCurrentColor(float left, float top, float right, float bottom);
void drawPolygonCurrentPen(const QPointF* points, int count);
void drawLinesCurrentPen(const QPointF* fivePoints);

void setPrintPenWidth();
void setPenWidthForPrint(float width, int style);
float printPenWidth(float width);
void setPenStyleAndWidth(int style, float width);
void setCurrentPort(DrawPort* port);

// The current colour with alpha = opacity x 255, truncated and held to 0..255.
std::uint32_t currentArgb();

}  // namespace trellion
