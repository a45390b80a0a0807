// The small marks of mathematical notation drawn over names and letters,
// and the XOR caret line.
#pragma once

#include "draw/port/draw_port.h"

namespace trellion {

void drawOverArc(Rect16 rect, const DrawContext& context, float width);
void drawParenthesisArc(Rect16 rect, const DrawContext& context, bool left, float width);
void drawHatGlyph(const DrawContext& context, Rect16 rect, float width);
void drawOverBar(const DrawContext& context, Rect16 rect, float width, bool leftArrow,
                 bool rightArrow);

// Inverts the pixels of the line, so drawing it twice removes it.
void drawXorLine(DrawPort* port, Point16 from, Point16 to, bool usePort);

}  // namespace trellion
