// Drawing levels and text blocks on a port: fonts and pens made inside a
// level live until the level ends and are deleted in one sweep.
#pragma once

#include "draw/port/draw_port.h"

namespace trellion {

void beginPortDrawing(DrawPort* port);
void endPortDrawing(DrawPort* port);

void beginTextDrawing(const DrawContext& context);
void endTextDrawing(const DrawContext& context);

}  // namespace trellion
