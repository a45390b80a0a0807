// The notation symbols drawn as shapes rather than font characters: 256 a
// ring with a dot, 258 a triangle, 259 a minus sign. The symbol-glyph
// routines of the drawing layer ask here first and fall back to the font
// for every other code.
#pragma once

#include "model/update/draw_port_interface.h"

namespace trellion {

inline constexpr int kRingSymbol = 256;
inline constexpr int kParallelSymbol = 257;
inline constexpr int kTriangleSymbol = 258;
inline constexpr int kMinusSymbol = 259;

// The width at pixel size `size`; false for a code that is not a shape.
bool symbolShapeWidth(int code, int* width, int size);
// Draws the shape with its left edge at x and the baseline at y, in the
// current drawing state's colour; false for a code that is not a shape.
bool drawSymbolShape(const DrawContext& context, int code, int ascent, int x, int y, int size);

}  // namespace trellion
