// Pens of the immediate-mode layer: the cached pen of a drawing level, the
// stack of pushed pens with the colour of the innermost one, and the
// rectangles filled in that colour or the highlight colour.
#pragma once

#include "draw/port/draw_port.h"

namespace trellion {

// Widths from styles and documents are held to this many pixels.
inline constexpr int kWidestPortPen = 30000;

void selectPortPen(const DrawContext& context, int width);
// The width rounded half up, from 1 to kWidestPortPen (NaN gives 1).
void selectPortPenRounded(const DrawContext& context, float width);

void pushPortPen(const DrawContext& context);
void popPortPen();
// The colour of the innermost pushed pen.
ColorRef portPenColor();
void freePortPenStack();

void drawRectPenColor(DrawPort* port, Rect16 rect);
void fillRectHighlight(DrawPort* port, Rect16 rect);

}  // namespace trellion
