// Translucent frames: the dotted, nearly opaque rectangle of a marquee and
// of an in-place text edit, with the edit's resize handle.
#pragma once

#include <cstdint>

#include "draw/port/draw_port.h"

namespace trellion {

// The outline is stroked first and the fill then covers its inner half.
void drawDottedFrame(DrawPort* port, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom, ColorRef outline, ColorRef fill);
// Outlined in the selection fill colour and filled with the background; the
// handle is a 5-pixel square in the bottom-right corner.
void drawTextEditFrame(Rect16 rect, DrawPort* port, bool withHandle);
// A square of `size` pixels in the selection fill colour whose bottom-right
// corner is (right, bottom): the handles of edit frames and caption margins.
void fillHandleSquare(DrawPort* port, std::int32_t right, std::int32_t bottom, int size);

}  // namespace trellion
