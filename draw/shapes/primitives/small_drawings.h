// Small drawings on a port: the translucent selection rectangle, the colour
// swatch inside text and the check box glyph.
#pragma once

#include <cstdint>

#include "draw/port/draw_port.h"

namespace trellion {

void drawSelectionRect(DrawPort* port, Rect16 rect);
void drawColorSwatch(const std::uint8_t rgb[3], Rect16 rect, DrawContext* context);

// State 0 unchecked, 1 checked, 2 indeterminate; look 1 hot, 2 pushed in.
void drawCheckBoxGlyph(int state, DrawPort* port, Rect16 rect, int look);

}  // namespace trellion
